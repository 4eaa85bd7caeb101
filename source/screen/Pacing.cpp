#include "screen/Pacing.h"

namespace quillow
{
namespace pacing
{
namespace
{
constexpr double kMeterPeriod = 1.0 / 15.0;
// Half the shortest frame interval: frames come up to a few milliseconds early.
constexpr double kMeterEarly = 1.0 / 120.0;
constexpr double kFrameEarly = 0.003;
} // namespace

double frameInterval (const Pace& pace)
{
    if (pace.eco)
        return pace.active ? 1.0 / 30.0 : 1.0 / 15.0;
    if (pace.active || pace.animating)
        return pace.fps60 ? 1.0 / 60.0 : 1.0 / 30.0;
    return pace.level > 0.003f ? 1.0 / 15.0 : 1.0 / 20.0;
}

double frameDue (double lastFrame, double interval, double now)
{
    if (lastFrame >= 0 && now < lastFrame + interval - kFrameEarly)
        return -1;

    // After a pause (a hidden editor, a stall) the grid starts anew.
    return lastFrame < 0 || now - lastFrame >= 2 * interval ? now : lastFrame + interval;
}

double meterSampleDue (double lastSample, double now)
{
    if (lastSample >= 0 && now < lastSample + kMeterPeriod - kMeterEarly)
        return -1;

    // After a pause (a hidden editor) the grid starts anew.
    return lastSample < 0 || now - lastSample >= 2 * kMeterPeriod ? now : lastSample + kMeterPeriod;
}
} // namespace pacing
} // namespace quillow
