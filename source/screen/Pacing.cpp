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
} // namespace

double frameInterval (const Pace& pace)
{
    if (pace.eco)
        return pace.active ? 1.0 / 30.0 : 1.0 / 15.0;
    if (pace.active || pace.animating)
        return pace.fps60 ? 1.0 / 60.0 : 1.0 / 30.0;
    return pace.level > 0.003f ? 1.0 / 15.0 : 1.0 / 20.0;
}

int timerIntervalMs (bool fps60)
{
    return fps60 ? 16 : 33;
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
