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
} // namespace dsp
} // namespace quillow
