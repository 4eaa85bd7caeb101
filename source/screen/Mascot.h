#pragma once

#include "dsp/WideMode.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace quillow
{
// What MIBBET shows in one frame; the pixel figure and the 3D head both draw from it.
struct MascotState
{
    float width = 0.5f; // smoothed WIDE, 0 to 1
    float tilt = 0;     // -1 to 1
    float mouth = 0;    // 0, 0.25, 0.5, 0.75 or 1
    float gaze = 0;     // -1 (left) to 1 (right), in eighths
    bool blink = false;
    bool happy = false;
    bool strain = false;
    float monoBass = 250; // Hz
    float clock = 0;      // animation clock, seconds modulo 600
    dsp::WideMode mode = dsp::WideMode::spread;
};

// The arms for a state, in sprite pixels: x to the right, y down, shoulders at
// (67, 34) and (83, 34). A sprite pixel is 2 x 2 logical pixels from (10, 21).
struct MascotPose
{
    float angle = 0; // radians; positive lowers the arms
    float length = 0;

    static MascotPose of (const MascotState& st);

    juce::Point<float> leftHand() const;
    juce::Point<float> rightHand() const;

    static juce::Point<float> toScreen (juce::Point<float> sprite);
};

// The inside of the scene's frame, in logical pixels: the figure and its ghost
// are drawn only there.
inline const juce::Rectangle<float> sceneInside { 6.5f, 21.5f, 307.0f, 117.0f };

// Horizontal offset, in sprite pixels, of the faded copy that DOUBLE and HAAS
// show; none in the other modes.
std::optional<int> ghostOffset (const MascotState& st, bool haasLeft);
} // namespace quillow
