/*
 * Moves the cut-off towards its target in steps 16 samples apart, however the chunks divide them.
 * retarget sets the goal or jumps to it, land ends a glide early, and step writes each new cut-off
 * with its sample index into the chunk. The countdown carried between chunks keeps the spacing.
 */
#include "dsp/LowCutGlide.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wfloat-equal" // the cut-off lands on its target exactly

namespace quillow
{
namespace dsp
{
void LowCutGlide::prepare (double sampleRate) noexcept
{
    cutoffTarget = cutoffNow = -1.0f;
    coef = (float) std::exp (-16.0 / (0.02 * sampleRate));
    updateActive();
}

bool LowCutGlide::retarget (float monoBass, bool justEnabled) noexcept
{
    // A value of 0 leaves the old target in place, so a glide under way runs on.
    bool jumped = false;
    if (monoBass > 0.0f)
    {
        if (monoBass != cutoffTarget)
            counter = 0;
        cutoffTarget = monoBass;
        if (justEnabled || cutoffNow <= 0.0f)
        {
            cutoffNow = monoBass;
            jumped = true;
        }
    }
    updateActive();
    return jumped;
}

bool LowCutGlide::land() noexcept
{
    const bool set = cutoffTarget > 0.0f;
    if (set)
        cutoffNow = cutoffTarget;
    counter = 0;
    updateActive();
    return set;
}

void LowCutGlide::updateActive() noexcept { active = cutoffTarget > 0.0f && cutoffNow != cutoffTarget; }

void LowCutGlide::step (Chunk& c) noexcept
{
    const int n = c.n;
    c.numGlides = 0;
    if (! active)
        return;
    int i = std::max (counter, 1) - 1;
    if (i >= n)
    {
        counter -= n;
        return;
    }
    for (;;)
    {
        const float lt = std::log2 (cutoffTarget);
        const float d = (std::log2 (cutoffNow) - lt) * coef;
        cutoffNow = std::fabs (d) < 0.005f ? cutoffTarget : std::exp2 (lt + d);
        c.glideAt[c.numGlides] = i;
        c.glideTo[c.numGlides] = cutoffNow;
        ++c.numGlides;
        counter = 16;
        active = cutoffNow != cutoffTarget;
        if (! active)
            break;
        if (i + 16 >= n)
        {
            // With n = 40 and the last step at i = 32, counter becomes 9, so the next chunk steps
            // at its sample 8, again 16 samples on.
            counter = 16 - (n - 1 - i);
            break;
        }
        i += 16;
    }
}
} // namespace dsp
} // namespace quillow
