#pragma once

#include "screen/Frame.h"
#include "screen/views/Figure2D.h"
#include "screen/views/Figure3D.h"
#include "screen/views/MascotMotion.h"
#include "screen/views/ScopeView.h"

namespace quillow
{
class Parameters;
class ProcessorLink;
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
    // not, WIDE settled, meters and scope taken afresh at the next frame.
    void hold (double now, double clock, bool blink);

    MascotMotion motion;
    Figure2D figure2D;
    Figure3D figure3D;
    ScopeView scope;

private:
    ProcessorLink& processor;
    const Parameters& parameters;
    const Settings& settings;

    void updateMascot (const Frame& f);
    void leaderLine (const Frame& f, juce::Point<float> hand) const;
    void widthBox (const Frame& f) const;
    void corrMeter (const Frame& f) const;
    static void spreadWaves (const Frame& f, const MascotState& state, float x, float y, float dir);
};
} // namespace quillow
