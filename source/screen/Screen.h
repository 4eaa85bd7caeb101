#pragma once

#include "model/Parameters.h"
#include "model/Presets.h"
#include "model/Settings.h"
#include "pixel/Canvas.h"
#include "render/Crt.h"
#include "render/Palettes.h"
#include "screen/Hits.h"
#include "screen/Pacing.h"
#include "screen/ProcessorLink.h"
#include "screen/ScreenClock.h"
#include "screen/ScreenState.h"
#include "screen/input/ControlActions.h"
#include "screen/input/KeyInput.h"
#include "screen/input/PointerInput.h"
#include "screen/views/PanelView.h"
#include "screen/views/SceneView.h"
#include "screen/views/SettingsPage.h"
#include "services/UpdateCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{

// The whole user interface: a 320 x 200 logical-pixel picture rebuilt from the
// model every frame by the views, drawn on a pixel canvas and shown through
// the CRT; the pointer input turns mouse events into changes of the model.
class Screen : public juce::Component,
               private juce::Timer
{
public:
    explicit Screen (ProcessorLink& processor,
                     const juce::File& settingsFile = Settings::defaultFile());
    ~Screen() override;

    // The time frames are drawn at.
    double now() const { return clock.now(); }

    // Stops the screen's time at `seconds`, as if it had been opened at 0, so
    // that a picture can be made again exactly: flicker, fades and animations
    // all stand still.
    void holdTime (double seconds);

    // A moment of the scene to draw again exactly.
    struct ScenePose
    {
        double clock = 0;                      // the mascot's animation clock, seconds
        juce::Point<float> pointer { -1, -1 }; // logical pixels; (-1, -1) for outside
        bool blink = false;                    // eyes shut
        bool settingsOpen = false;
        int reaction = -1;                  // entry of the reaction table, shown as just clicked; -1 for none
        std::optional<MeterReading> meters; // shown from now on as if audio were playing; none for the processor's
        int focus = controlId::none;        // control with the keyboard's mark
    };

    // Puts the scene in `pose`, with WIDE shown settled, and meters and scope taken afresh at the next frame.
    void hold (const ScenePose& pose);

    CrtMode crtMode() const;

    // The situation at time `now`, from the pointer, animation, meter and settings state.
    pacing::Pace currentPace (double now) const;

    // The output peak, or 0 once the audio has stopped for more than 400 ms.
    float outputLevel() const;

    // One refresh of the display: looks after the update check and the wheel,
    // and renders a frame when one is due.
    void tick();

    // Builds one frame; true when the picture changed.
    bool renderNow();

    // Draws a frame at time `now` into the canvas and the hit regions, without showing it.
    void drawFrameAt (double now);

    // The next frame draws every tile again, as after a change of setting.
    void redrawWhole() { canvas.full = true; }

    void mouseMove (const juce::MouseEvent& e) override { input.move (e); }
    void mouseExit (const juce::MouseEvent&) override { input.exit(); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        keys.drop();
        input.press (e);
    }
    void mouseDrag (const juce::MouseEvent& e) override { input.drag (e); }
    void mouseUp (const juce::MouseEvent& e) override { input.release (e); }
    // Multi-clicks are read from the click count of press and release.
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override { input.wheel (e, wheel); }

    bool keyPressed (const juce::KeyPress& key) override { return keys.press (key); }
    bool keyStateChanged (bool) override
    {
        keys.keysChanged();
        return false;
    }
    void focusLost (FocusChangeType) override { keys.drop(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The model the screen shows and changes.
    Parameters& parameterModel() { return parameters; }
    Settings& displaySettings() { return settings; }
    Presets& presetLibrary() { return presets; }

    // The last frame: its drawing commands and pixels, the palette it was
    // drawn in, its clickable regions and what the CRT made of it.
    const pixel::Canvas& frameCanvas() const { return canvas; }
    const Palette& framePalette() const { return *palette; }
    const Hits& clickRegions() const { return hits; }
    const Crt& crtView() const { return crt; }

    // The pointer, the page open, the message and the reaction; tests and
    // tools pose the screen through it.
    ScreenState& sharedState() { return state; }
    const ScreenState& sharedState() const { return state; }

    SceneView& sceneView() { return scene; }

    // The control the keys act on, none while no key has been used.
    int markedControl() const { return keys.marked(); }

    // A wheel burst ends once no notch came for 300 ms.
    void endIdleWheelGesture (double now) { input.endIdleWheelGesture (now); }

    // What a click on control `id` does, without the pointer.
    void clickOn (int id) { actions.click (id); }
    // A newer version is known, so the version row can be clicked.
    bool offersUpdate() const { return actions.offersUpdate(); }

    // How a click on a link opens its page; tests replace it to see the address.
    void openPagesWith (std::function<void (const juce::URL&)> open) { actions.openPagesWith (std::move (open)); }

private:
    ProcessorLink& processor;
    juce::ValueTree ui;
    juce::SharedResourcePointer<services::UpdateCheck> update;
    ScreenClock clock;

    // The model the screen shows and changes.
    Parameters parameters { processor.parameterPort(), &processor.undoHistory() };
    Settings settings;
    Presets presets;

    // The picture: the canvas the views draw on, the palette of the frame
    // being drawn, the CRT it is shown through.
    pixel::Canvas canvas { repaintAsked() };
    const Palette* palette = &kPal[0];
    Crt crt;

    // What the input and the views share: the pointer and the page open, and
    // the clickable regions of the last frame.
    ScreenState state;
    Hits hits;

    ControlActions actions;
    PointerInput input { *this, processor, parameters, actions, state, hits, clock };
    KeyInput keys { parameters, actions, processor.undoHistory(), input, state, hits, ui, clock };

    PanelView panel { parameters, ui, *update };
    SceneView scene;
    SettingsPage settingsPage { settings, *update };

    // QL_NO_INCR in the environment repaints every frame whole.
    static pixel::Canvas::Repaint repaintAsked();

    bool resizing = false;
    double lastFrame = -1;
    double resizedAt = 0;
    double bornAt = 0;

    // Work that goes on while the editor is hidden too.
    void upkeep();
    void timerCallback() override;
    void settingChanged (int row);
    void step (double now);
    juce::RectangleList<int> repaintArea() const;

    // Frames follow the display's refresh, which the window already wakes for;
    // the slow timer keeps the upkeep going while no display refreshes the screen.
    juce::VBlankAttachment refreshes { this, [this] { tick(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Screen)
};
} // namespace quillow
