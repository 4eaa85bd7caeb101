#pragma once

// Small per-sample helpers shared by the stages. All are forced inline and
// built for any x86-64, so code built for AVX2 takes them in as its own;
// include this before any AVX2 region.

#include "dsp/ControlBlock.h"
#include "dsp/Lanes.h"

#include <bit>
#include <cstdint>

#define QD_INLINE inline __attribute__ ((always_inline))
#define QD_UNLIKELY(c) __builtin_expect (c, 0)
#define QD_LIKELY(c) __builtin_expect (c, 1)

namespace quillow
{
namespace dsp
{
// |x| < 1e-20f becomes 0. Tested on the bits (the same order as the float
// compare for every value, NaN included) behind a branch that is almost never
// taken, so the flush stays off the recursive states' latency chains.
QD_INLINE float flush (float x) noexcept
{
    if (QD_UNLIKELY ((std::bit_cast<uint32_t> (x) & 0x7fffffffu) < (uint32_t) lanes::smallBits))
        return 0.0f;
    return x;
}

QD_INLINE int floorToInt (float x) noexcept
{
    const int k = (int) x;
    return x < (float) k ? k - 1 : k;
}

QD_INLINE float onePole (float& y, float x, float c) noexcept
{
    y = flush (x + (y - x) * c);
    return y;
}

QD_INLINE lanes::F4 splat (float x) noexcept { return lanes::F4 { x, x, x, x }; }

// std::fabs, lane by lane.
QD_INLINE lanes::F4 absLanes (lanes::F4 x) noexcept
{
    return std::bit_cast<lanes::F4> (std::bit_cast<lanes::I4> (x) & 0x7fffffff);
}

// std::clamp (v, lo, hi), lane by lane.
QD_INLINE lanes::F4 clampLanes (lanes::F4 v, float lo, float hi) noexcept
{
    const lanes::F4 l = splat (lo), h = splat (hi);
    return v < l ? l : (h < v ? h : v);
}

// The first n values of a control block's array, in whole groups of eight
// (the widest loads read that far): short chunks store no more than they use.
QD_INLINE void fillBlock (float* x, float value, int n) noexcept
{
    const lanes::F4 v = splat (value);
    for (int i = 0; i < n; i += 8)
    {
        lanes::store (x + i, v);
        lanes::store (x + i + 4, v);
    }
}
} // namespace dsp
} // namespace quillow
