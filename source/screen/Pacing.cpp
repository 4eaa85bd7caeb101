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

// The next point of a grid of `period` once `now` is no more than `early`
// before it, or a negative value while it is not; after a pause (a hidden
// editor, a stall) the grid starts anew at `now`.
double dueOnGrid (double last, double period, double early, double now)
{
    if (last >= 0 && now < last + period - early)
        return -1;

    return last < 0 || now - last >= 2 * period ? now : last + period;
}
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
    return dueOnGrid (lastFrame, interval, kFrameEarly, now);
}

double meterSampleDue (double lastSample, double now)
{
    return dueOnGrid (lastSample, kMeterPeriod, kMeterEarly, now);
}
} // namespace pacing
} // namespace quillow
