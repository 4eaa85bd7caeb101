#pragma once

#include "screen/Frame.h"
#include "screen/ProcessorLink.h"
#include "screen/views/Figure2D.h"
#include "screen/views/Figure3D.h"
#include "screen/views/MascotMotion.h"
#include "screen/views/ScopeView.h"

namespace quillow
{
class Parameters;
class Settings;

// The scene: MIBBET (2D or 3D) or the vectorscope, the WIDTH box, the CORR
// meter and the mascot's reactions.
class SceneView
{
public:
    SceneView (ProcessorLink& processor, const Parameters& parameters, const Settings& settings);

    void draw (const Frame& f);

    // Lets the 3D renderer go or attaches it to `screen`, for the head in use.
    void chooseHead (juce::Component& screen, bool settingsOpen);

    // The head drawn now: "2D" in eco mode, or for a 3D head once OpenGL has failed; else the setting.
    juce::String headInUse() const;

    // A still moment of the scene: the mascot's animation clock, eyes shut or
    // not, WIDE settled, meters and scope taken afresh at the next frame;
    // `meters`, when given, shown from then on as if audio were playing.
    void hold (double now, double clock, bool blink, std::optional<MeterReading> meters);

    // What the meters show at `now`.
    MeterReading metersAt (double now) const;

    // The screen is hidden: the processor need not feed the scope.
    void hidden() { scope.watch (false); }

    // OpenGL has failed, so a 3D head is drawn as 2D.
    bool openGlFailed() const { return figure3D.renderer.hasFailed(); }

    // The parts, for the screen's tests and tools to pose and read.
    MascotMotion& mascotMotion() { return motion; }
    const MascotMotion& mascotMotion() const { return motion; }
    Figure2D& figure2DView() { return figure2D; }
    Figure3D& figure3DView() { return figure3D; }
    const ScopeView& scopeView() const { return scope; }

private:
    MascotMotion motion;
    Figure2D figure2D;
    Figure3D figure3D;
    ScopeView scope;

    ProcessorLink& processor;
    const Parameters& parameters;
    const Settings& settings;
    std::optional<MeterReading> heldMeters;

    void updateMascot (const Frame& f);
    void leaderLine (const Frame& f, juce::Point<float> hand) const;
    void widthBox (const Frame& f) const;
    void corrMeter (const Frame& f) const;
    static void spreadWaves (const Frame& f, const MascotState& state, float x, float y, float dir);
};
} // namespace quillow
