#include "dsp/SafeGain.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quillow
{
namespace dsp
{
void SafeGain::prepare (double sampleRate) noexcept
{
    energyCoef = (float) std::exp (-1.0 / (50.0 * sampleRate * 0.001));
    attack = (float) std::exp (-1.0 / (5.0 * sampleRate * 0.001));
    release = (float) std::exp (-1.0 / (400.0 * sampleRate * 0.001));
}

// The target is kept: the gain starts again at 1 and the next solve sets it.
void SafeGain::reset() noexcept
{
    std::fill (std::begin (energy), std::end (energy), 0.0f);
    gain = 1.0f;
    counter = 0;
}

float SafeGain::solve() const noexcept
{
    if (! enabled || energy[Ess] < 1e-12f)
        return 1.0f;
    const float q = energy[Euu] - energy[Evv];
    const float d = energy[Evs] - energy[Eua];
    const float e = energy[Ess] - energy[Eaa];
    if (q >= 2.0f * d + e)
        return 1.0f;
    if (std::fabs (e) < 1e-12f)
        return d > 0.0f ? std::clamp (q * 0.5f / d, 0.0f, 1.0f) : 1.0f;
    const float disc = d * d + q * e;
    if (disc <= 0.0f)
        return 0.0f;
    return std::clamp ((std::sqrt (disc) - d) / e, 0.0f, 1.0f);
}
} // namespace dsp
} // namespace quillow
