#pragma once

#include "screen/Mascot.h"
#include "screen/ScreenState.h"

#include <juce_core/juce_core.h>

namespace quillow
{
// MIBBET from frame to frame: meters sampled 15 times a second, an animation
// clock that runs only with sound, WIDE eased towards its value, blinks and
// the gaze that follows the pointer. The screen's tests read and set the
// fields to pose him.
struct MascotMotion
{
    // What the scene reads each frame.
    struct Input
    {
        float peak = 0, correlation = 1; // the output meters now
        float wide = 0, tilt = 0, monoBass = 0;
        dsp::WideMode mode = dsp::WideMode::doubler;
        bool eco = false;
        juce::Point<float> pointer { -1, -1 };
        std::optional<bool> reactionHappy; // the mood of a reaction showing now
    };

    // Advances to `now` and leaves the state to draw in `st`.
    void update (double now, const Input& in);

    // Starts again from a still moment: animation clock `clock`, eyes shut or
    // not, no blink for a minute, meters taken afresh.
    void hold (double now, double clock, bool blink, float wide);

    double meterTime = -9; // the grid point of the last meter sample
    float peakHold = 0;
    float shownCorr = 1;
    float shownWide = 0;
    double nextBlink = 2;
    double blinkStart = -9;
    double animClock = 0;
    double animLast = -1;
    MascotState st;
    bool stValid = false;
    juce::Random random; // seeded randomly
};
} // namespace quillow
