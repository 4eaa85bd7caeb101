/*
 * Turns the width, bass, tilt and mono-safe parameters into targets for six ramps. retarget()
 * heads for them, leaving alone a ramp whose target is unchanged; snap() lands on them at once;
 * advance() moves the ramps one sample on. The active flag is refreshed after each change, so
 * advance() returns early once nothing moves.
 */
#include "dsp/ControlRamps.h"
#include "dsp/WideParams.h"

#include <algorithm>

namespace quillow
{
namespace dsp
{
namespace
{
// Tilt only cuts: 0.25 gives lows 0.75 and highs 1, -0.25 gives lows 1 and highs 0.75.
float lowsFor (float tilt) noexcept { return tilt > 0.0f ? 1.0f - tilt : 1.0f; }
float highsFor (float tilt) noexcept { return tilt < 0.0f ? tilt + 1.0f : 1.0f; }
} // namespace

void ControlRamps::prepare (double sampleRate) noexcept
{
    int length = (int) (0.02 * sampleRate);
    // LinearRamp::retarget divides by the length, so it must not be 0.
    if (length < 2)
        length = 1;
    for (auto* r : { &widthRamp, &lowCutRamp, &monoRamp, &lowsRamp, &highsRamp, &unsafeRamp })
        r->length = length;
    updateActive();
}

void ControlRamps::retarget (const WideParams& p) noexcept
{
    widthRamp.retarget (std::clamp (p.wide, 0.0f, 1.0f));
    lowCutRamp.retarget (p.monoBass > 0.0f ? 1.0f : 0.0f);
    monoRamp.retarget (p.monoBass >= 19500.0f ? 1.0f : 0.0f);
    const float t = std::clamp (p.tilt, -1.0f, 1.0f);
    lowsRamp.retarget (lowsFor (t));
    highsRamp.retarget (highsFor (t));
    unsafeRamp.retarget (p.monoSafe ? 0.0f : 1.0f);
    updateActive();
}

void ControlRamps::snap (const WideParams& p) noexcept
{
    const float t = std::clamp (p.tilt, -1.0f, 1.0f);
    lowsRamp.snap (lowsFor (t));
    highsRamp.snap (highsFor (t));
    unsafeRamp.snap (p.monoSafe ? 0.0f : 1.0f);
    widthRamp.snap (std::clamp (p.wide, 0.0f, 1.0f));
    lowCutRamp.snap (p.monoBass > 0.0f ? 1.0f : 0.0f);
    monoRamp.snap (p.monoBass >= 19500.0f ? 1.0f : 0.0f);
    updateActive();
}

void ControlRamps::advance() noexcept
{
    if (! active)
        return;
    widthRamp.advance();
    lowCutRamp.advance();
    monoRamp.advance();
    lowsRamp.advance();
    highsRamp.advance();
    unsafeRamp.advance();
    updateActive();
}

void ControlRamps::updateActive() noexcept
{
    // No count goes below 0, so the OR is positive exactly while some ramp moves.
    active = (widthRamp.remaining | lowCutRamp.remaining | monoRamp.remaining | lowsRamp.remaining | highsRamp.remaining
              | unsafeRamp.remaining)
             > 0;
}
} // namespace dsp
} // namespace quillow
