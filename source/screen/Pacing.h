#pragma once

namespace quillow
{
// How often the screen draws, as plain functions of the situation.
namespace pacing
{
// What the frame pacing looks at.
struct Pace
{
    bool eco = false;
    bool fps60 = false;
    bool active = false;
    bool animating = false;
    float level = 0;
};

// Seconds between frames for the given situation.
double frameInterval (const Pace& pace);

// Frames are drawn on the display's refresh ticks and keep to a grid of the
// frame interval, so any refresh rate gives the asked frame rate on average; a
// tick up to 3 ms early for its frame still draws it. Given the grid point of
// the last frame (negative for none), the interval and the time now, the grid
// point of a frame due now, or a negative value when none is.
double frameDue (double lastFrame, double interval, double now);

// Meters are sampled 15 times a second on a grid that tolerates early frames.
// Given the grid point of the last sample (negative for none) and the time
// now, the grid point of a sample due now, or a negative value when none is.
double meterSampleDue (double lastSample, double now);
} // namespace pacing
} // namespace quillow
