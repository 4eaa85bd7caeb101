#pragma once

// A phase moved on by inc every sample (phase += inc), many samples at once
// where that gives the same floats as the steps one by one. Forced inline,
// like SampleMath.h; include this before any AVX2 region.

#include "dsp/SampleMath.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace quillow
{
namespace dsp
{
// Within one octave [2^e, 2^(e+1)) the floats lie u apart, so each step adds
// inc rounded to a multiple of u: the same amount d every step, unless inc
// lies exactly halfway between two multiples (then the rounding goes by the
// phase's last bit). Where every one of the next `samples` steps stays in the
// octave, the phase after k of them is phase + k * d, exactly. Returns that
// d, or 0 where the steps leave the octave or tie, and for a phase outside
// (0, 1), so that a wrap at 1 always takes the steps one by one.
QD_INLINE float evenPhaseStep (float phase, float inc, int samples) noexcept
{
    if (! (phase > 0.0f && phase < 1.0f))
        return 0.0f;
    const float d = (phase + inc) - phase;
    const uint32_t exponent = std::bit_cast<uint32_t> (phase) & 0x7f800000u;
    const float top = std::bit_cast<float> (exponent + 0x00800000u);
    const float u = std::bit_cast<float> (exponent - (23u << 23));
    const float last = phase + (float) samples * d;
    const bool tie = std::bit_cast<uint32_t> (2.0f * std::fabs (inc - d)) == std::bit_cast<uint32_t> (u);
    return d > 0.0f && last < top && ! tie ? d : 0.0f;
}
} // namespace dsp
} // namespace quillow
