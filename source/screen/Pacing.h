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

// Timer ticks in whole milliseconds at the chosen frame rate.
int timerIntervalMs (bool fps60);

// Meters are sampled 15 times a second on a grid that tolerates early frames.
// Given the grid point of the last sample (negative for none) and the time
// now, the grid point of a sample due now, or a negative value when none is.
double meterSampleDue (double lastSample, double now);
} // namespace pacing
} // namespace quillow
