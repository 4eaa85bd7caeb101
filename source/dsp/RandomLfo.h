#pragma once

#include "dsp/SampleMath.h"

#include <cmath>
#include <cstdint>

namespace quillow
{
namespace dsp
{
// The doubler's random LFO: its phase advances sample by sample; when it
// passes 1 the LFO moves on to a new random value. The smoothstep between the
// two latest values is worked out by the doubler, four samples at a time.
struct RandomLfo
{
    uint32_t seed = 0;
    float phase = 1.0f, prev = 0.0f, next = 0.0f;

    QD_INLINE void wrap() noexcept
    {
        phase -= std::floor (phase);
        prev = next;
        uint32_t x = seed;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        seed = x;
        next = (float) (int32_t) x * 4.656613e-10f;
    }
};
} // namespace dsp
} // namespace quillow
