#pragma once

#include "gl/Mibbet3D.h"
#include "model/Parameters.h"
#include "model/Presets.h"
#include "model/Settings.h"
#include "pixel/Canvas.h"
#include "plugin/ProcessorParameters.h"
#include "screen/ControlId.h"
#include "render/Crt.h"
#include "screen/Mascot.h"
#include "screen/Pacing.h"
#include "render/Palettes.h"
#include "screen/ScopePlot.h"
#include "services/UpdateCheck.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QuillowProcessor;

// The whole user interface: a 320 x 200 logical-pixel picture rebuilt from the
// current state every frame, drawn on a pixel canvas and shown through the CRT.
class Screen : public juce::Component,
               private juce::Timer
{
public:
    // A clickable region of the last drawn frame, in logical pixels.
    struct Hit
    {
        int id = controlId::none;
        float x = 0, y = 0, w = 0, h = 0;
    };

    struct Reaction
    {
        juce::String text;
        bool happy = false;
        double since = 0;
    };

    struct Message
    {
        juce::String text;
        double until = 0;
    };

    // The situation at time `now`, from the pointer, animation, meter and settings state.
    pacing::Pace currentPace (double now) const;

    // Seconds on the high-resolution millisecond counter: the clock of every screen time stamp.
    static double clock();

    // The time frames are drawn at: the clock, or the moment set by holdTime.
    double now() const { return stillTime.value_or (clock()); }

    // Stops the screen's time at `seconds`, as if it had been opened at 0, so
    // that a picture can be made again exactly: flicker, fades and animations
    // all stand still.
    void holdTime (double seconds);

    explicit Screen (QuillowProcessor& processor,
                     const juce::File& settingsFile = Settings::defaultFile());
    ~Screen() override;

    CrtMode crtMode() const;

    // The parameter that a dragged control moves, or null for ids that are not dragged.
    static const char* dragParamId (int id);

    // Pointer: the framework's callbacks, message thread only. Bars and the
    // scene act on press and drag, every other control on release.
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    // A component position in logical pixels, and the control there in the last frame (0 for none).
    juce::Point<float> logical (juce::Point<float> position) const;
    int controlAt (juce::Point<float> logicalPos) const;

    // Applies a drag to logical x on the parameter of a dragged control.
    void dragParam (int id, float x);

    // Drag geometry: a mascot drag widens away from the scene's centre and
    // sweeps the whole WIDE range in sceneSweep pixels; a bar's inner track
    // leaves barInset pixels at each end.
    static constexpr float sceneCentre = 160, sceneSweep = 120, barInset = 4;

    // Wheel, fine drag and the host's parameter menu, message thread only.
    // A wheel notch over a bar or the scene moves its parameter by 1 % (0.1 %
    // with Shift); each burst of notches is one host gesture, ended once no
    // notch came for 300 ms (the frame timer calls endIdleWheelGesture).
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void endIdleWheelGesture (double now);
    void endWheelGesture();
    // The x a drag applies: the pointer's own, or with Shift held one tenth of
    // its movement since Shift changed, from where the value was then.
    float dragX (float pointerX, bool shift);
    // Right-click on a bar or the scene: the host's menu for its parameter, when the host has one.
    void showHostMenu (const juce::MouseEvent& e);

    // A moment of the scene to draw again exactly.
    struct ScenePose
    {
        double clock = 0;                      // the mascot's animation clock, seconds
        juce::Point<float> pointer { -1, -1 }; // logical pixels; (-1, -1) for outside
        bool blink = false;                    // eyes shut
        bool settingsOpen = false;
        int reaction = -1;                     // entry of the reaction table, shown as just clicked; -1 for none
    };

    // Puts the scene in `pose`, with WIDE shown settled, and meters and scope taken afresh at the next frame.
    void hold (const ScenePose& pose);

    // Shows entry `index` of the mascot's reaction table, starting now.
    void showReaction (int index);
    static int reactionCount();

    // Shows a text on the message line for 1.8 s; nothing for an empty text.
    void say (const juce::String& text);

    // Only pages on the maker's own site are ever opened.
    static bool isMakerPage (const juce::String& address);

    // The output peak, or 0 once the audio has stopped for more than 400 ms.
    float outputLevel() const;

    // One beat of the frame timer: takes over a finished update check and
    // renders a frame when one is due.
    void tick();

    // Builds one frame; true when the picture changed.
    bool renderNow();

    // Records the frame's drawing commands and hit regions.
    void step (double now);
    void pan (float x, float y, float w, float h, char style, int id);
    void bar (int id, float x, float y, float w, float h, const juce::String& label,
              const char* paramId, bool bipolar);

    // The preset name shortened with ".." to fit its field.
    juce::String fitPresetName (juce::String name);

    // The label of a mode, the mode clamped to the five there are.
    static const char* modeName (int mode);

    // The Haas delay shown for a WIDE value, e.g. "12.2 MS".
    static juce::String haasText (float wide);

    // The scene: mascot, WIDTH readout and CORR meter; keeps the mascot state.
    using St = MascotState;
    static constexpr int spriteW = 150, spriteH = 56;
    using Sprite = std::array<juce::uint32, (size_t) spriteW * spriteH>;

    void scene (double now);

    // The WIDTH box's value line: the raw WIDE value and the mode, e.g. "50 %  ·  SPREAD".
    juce::String widthReadout() const;
    void mibbet2D (const St& state, double t);
    void spreadWaves (const St& state, float x, float y, float dir);

    // The settings page, drawn over the panel while settingsOpen, and the help
    // bubble of the control the pointer rests on.
    void settingsPage();
    void helpBubble (double now);

    // The value text a settings row shows for a stored value, or what eco mode
    // or a missing GPU (for a 3D head) force instead.
    static juce::String shownValue (const char* key, const juce::String& value, bool eco, bool noGpu);

    // True once the 3D renderer has found OpenGL unusable: the head is then 2D.
    bool threeDUnavailable() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QuillowProcessor& processor;
    juce::ValueTree ui;
    juce::SharedResourcePointer<ql::UpdateCheck> update;

public:
    // The model the screen shows and changes.
    ProcessorParameters port;
    Parameters parameters { port };
    Settings settings;
    Presets presets;

    // State shared by the parts of the screen from frame to frame; tests set it directly.
    px::Canvas canvas;
    Crt crt;
    const Palette* palette = &kPal[0]; // of the frame being drawn
    std::vector<Hit> hits;

    // Scene and mascot state.
    double meterTime = -9; // the grid point of the last meter sample
    float peakHold = 0;
    float shownCorr = 1;
    float shownWide = 0;
    double nextBlink = 2;
    double blinkStart = -9;
    double animClock = 0;
    double animLast = -1;
    St st;
    bool stValid = false;
    Sprite sprite {};
    Sprite armCache {};
    std::pair<float, float> armKey { std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::quiet_NaN() };
    int bodyBuilds = 0; // times the body was shaded; a steady pose adds none
    juce::Random random; // seeded randomly; also draws the mascot's reactions

    // 3D mascot: the renderer and the image of it that the canvas draws.
    Mibbet3D mibbet3D;
    Mibbet3D::Frame current3D;

    // The head drawn now: "2D" in eco mode, or for a 3D head once OpenGL has failed; else the setting.
    juce::String headInUse() const;
    static bool isThreeD (const juce::String& head);
    static Mibbet3D::Uniforms uniforms3D (const St& state);

    // Vectorscope: the plot and the newest output frames read from the processor.
    static constexpr int scopeFramesPerFrame = 4096;
    ScopePlot scopePlot;
    std::vector<ScopeRing::Frame> scopeFrames = std::vector<ScopeRing::Frame> ((size_t) scopeFramesPerFrame);
    std::uint64_t scopeNext = 0;
    bool scopeWatched = false;

    int hoverId = controlId::none;
    int dragId = controlId::none;
    double lastPointerActivity = -9;

    std::optional<Reaction> reaction;
    std::optional<Message> message;
    bool settingsOpen = false;

    // Pointer state.
    juce::Point<float> pointerPos { -1, -1 }; // logical pixels; (-1, -1) while outside
    double hoverSince = 0;                    // when hoverId last changed
    bool pointerDown = false;
    bool dragMoved = false;                   // the press moved more than 2 pixels
    bool resetting = false;                   // the press was a multi-click that reset its bar
    bool popupPress = false;                  // the press opened the host's menu; its release does nothing
    float pressX = 0;
    float pressWide = 0;
    juce::String lastReactionText;

    // Wheel and fine drag state.
    const char* wheelParam = nullptr; // parameter of the running wheel gesture
    double wheelLast = 0;                             // time of its last notch
    struct FineDrag
    {
        bool shift = false;   // Shift was held at the last drag event
        bool changed = false; // Shift has changed during this drag
        float lastX = 0;      // pointer x of the last press or drag event
        float fromX = 0;      // pointer x when Shift last changed
        float trackX = 0;     // the value's x on its track at that moment
    } fine;

    // Opens a page in the default browser; tests replace it to see the address.
    std::function<void (const juce::URL&)> openPage = [] (const juce::URL& page) { page.launchInDefaultBrowser(); };

private:
    bool resizing = false;
    double lastFrame = 0;
    double resizedAt = 0;
    double bornAt = 0;
    std::optional<double> stillTime;

    void timerCallback() override;
    int timerIntervalMs() const;
    void settingChanged (int row);
    juce::Rectangle<int> repaintArea() const;

    void header();
    void topBar();
    void presetField();
    void modeBox();
    void monoSafe();
    void bars();
    void messageLine (double now);

    void updateMascot (double now);
    void leaderLine (juce::Point<float> hand);
    void widthBox();
    void corrMeter();
    void drawSprite (const St& state, double t, bool ghost, int offset);

    void swatches (float y, const juce::String& chosen);
    void versionRow();

    void chooseHead();
    bool drawMibbet3D();

    // The processor feeds the scope only while a screen shows it.
    void watchScope (bool watch);
    // Draws the scope in the mascot's area; returns where the leader line ends.
    juce::Point<float> scope (double now);

    void click (int id);
    void chooseMode (int mode);
    void react();
    void updateHover (const juce::MouseEvent& e);
    const Hit* findHit (int id) const;
    float trackXOfValue (int id) const;
    bool highlighted (int id) const { return id != controlId::none && (id == hoverId || id == dragId); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Screen)
};
