#pragma once

// Eight float lanes for the code built for AVX2: the same lane-wise
// arithmetic as Lanes.h, twice as wide. Built for AVX2 themselves, these are
// for code between QD_BEGIN_ISA (avx2) and QD_END_ISA only.

#include "dsp/InstructionSet.h"
#include "dsp/Lanes.h"

namespace quillow
{
namespace dsp::lanes
{
QD_BEGIN_ISA (avx2)

using F8 = float __attribute__ ((vector_size (32)));
using I8 = int32_t __attribute__ ((vector_size (32)));

// The bound of flush's test, in every lane.
inline constexpr F8 smallLimit = { 1e-20f, 1e-20f, 1e-20f, 1e-20f, 1e-20f, 1e-20f, 1e-20f, 1e-20f };

// Lane-wise |x| < limit, for floats the same test as flush (F4) makes on
// the bits; a NaN is small in none.
inline I8 smallLanes (F8 x, F8 limit = smallLimit) noexcept
{
    const F8 magnitude = __builtin_bit_cast(F8, __builtin_bit_cast(I8, x) & 0x7fffffff);
    return magnitude < limit;
}

// Lane-wise |x| < 1e-20f -> 0.
inline F8 flush (F8 x) noexcept { return smallLanes (x) ? F8 {} : x; }

// Whether any lane k holds |x| < limit[k].
inline bool anySmall (F8 x, F8 limit = smallLimit) noexcept
{
    return __builtin_ia32_movmskps256 (__builtin_bit_cast(F8, smallLanes (x, limit))) != 0;
}

// flush (x) behind a branch that is almost never taken, off the latency
// chain of a state that feeds back into itself. Lane k is tested for
// |x| < limit[k] (1e-20f as in flush, 0 to leave the lane out); when one is
// small, every lane is flushed.
inline F8 flushRarely (F8 x, F8 limit = smallLimit) noexcept
{
    return __builtin_expect (anySmall (x, limit), 0) ? flush (x) : x;
}

// All bits set in lanes 2k and 2k + 1, for steps that run pairs of lanes.
inline I8 pairLanes (int k) noexcept
{
    I8 lanes {};
    lanes[2 * k] = lanes[2 * k + 1] = -1;
    return lanes;
}

QD_END_ISA
} // namespace dsp::lanes
} // namespace quillow
