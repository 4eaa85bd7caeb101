/*
 * Crossfades a stereo block in place between itself, its mono sum and its side signal, using three
 * weights. mix() starts a linear fade when its target differs from the current heading, and keeps
 * the weights and the remaining count between calls, so a fade can span blocks. prepare() ends a
 * running fade at its goal.
 */
#include "dsp/ListenMix.h"

#include <cmath>

namespace quillow
{
namespace dsp
{
void ListenMix::prepare (double sampleRate) noexcept
{
    fadeLength = sampleRate > 0 ? (int) std::lround (0.01 * sampleRate) : 441;
    if (fadeLength < 1)
        fadeLength = 1;
    jumpTo (heading);
}

ListenMix::Weights ListenMix::weightsOf (Listen listen) noexcept
{
    switch (listen)
    {
        case Listen::mono: return { 0, 1, 0 };
        case Listen::side: return { 0, 0, 1 };
        case Listen::stereo: break;
    }
    return { 1, 0, 0 };
}

void ListenMix::jumpTo (Listen now) noexcept
{
    heading = now;
    current = weightsOf (now);
    remaining = 0;
}

void ListenMix::mix (float* left, float* right, int count, Listen target) noexcept
{
    if (target != heading)
    {
        // A new fade starts from wherever the last one got to.
        heading = target;
        const auto goal = weightsOf (target);
        const auto n = (float) fadeLength;
        step = { (goal.stereo - current.stereo) / n, (goal.mono - current.mono) / n, (goal.side - current.side) / n };
        remaining = fadeLength;
    }

    // Settled on stereo, the samples stay untouched.
    if (remaining == 0 && heading == Listen::stereo)
        return;

    for (int i = 0; i < count; ++i)
    {
        // The last step sets the exact weights, dropping the rounding that the additions built up.
        if (remaining > 0 && --remaining == 0)
            current = weightsOf (heading);
        else if (remaining > 0)
            current = { current.stereo + step.stereo, current.mono + step.mono, current.side + step.side };

        const auto l = left[i], r = right[i];
        // With l = 1 and r = 0.5, full mono puts 0.75 and full side 0.25 into both channels.
        const auto shared = current.mono * ((l + r) * 0.5f) + current.side * ((l - r) * 0.5f);
        left[i] = current.stereo * l + shared;
        right[i] = current.stereo * r + shared;
    }
}
} // namespace dsp
} // namespace quillow
