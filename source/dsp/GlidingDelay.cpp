#include "dsp/GlidingDelay.h"
#include "dsp/DelayReads.h"
#include "dsp/HaasDelay.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wfloat-equal" // the cached delay is compared exactly on purpose

namespace quillow
{
namespace dsp
{
void GlidingDelay::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    srF = (float) newSampleRate;
    smooth = (float) std::exp (-1.0 / (120.0 * newSampleRate * 0.001));
    cubicD = -1.0f;
}

void GlidingDelay::restart (float wide) noexcept
{
    const double w = (double) wide;
    delay = target == Target::haas ? (float) ((w * 29.7 + 0.3) * 0.001 * sampleRate) : (float) (0.006 * w * sampleRate);
}

// read() is built for each instruction set from GlidingDelayRun.inc.
#define QD_RUN_FILE "dsp/GlidingDelayRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
