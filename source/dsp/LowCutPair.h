#pragma once

// The low cut's two sections side by side, for the chunk's final loop
// (ChunkTail.cpp): forced inline, like SampleMath.h.

#include "dsp/SampleMath.h"
#include "dsp/Svf.h"

namespace quillow
{
namespace dsp
{
// Lane 0 runs the first section on one sample while lane 1 runs the second
// on an earlier one, fed with what lane 0 gave for it, so each step is one
// vector pass. Lanes 2 and 3 idle with zero coefficients on states of +-1,
// which never count as small.
struct LowCutPair
{
    using F4 = lanes::F4;
    using I4 = lanes::I4;
    F4 a1, a2, a3, m1, ic1, ic2;

    LowCutPair (const Svf& first, const Svf& second) noexcept
        : a1 { first.a1, second.a1, 0.0f, 0.0f },
          a2 { first.a2, second.a2, 0.0f, 0.0f },
          a3 { first.a3, second.a3, 0.0f, 0.0f },
          m1 { first.m1, second.m1, 0.0f, 0.0f },
          ic1 { first.ic1eq, second.ic1eq, 1.0f, 1.0f },
          ic2 { first.ic2eq, second.ic2eq, 1.0f, 1.0f }
    {
    }

    void storeStates (Svf& first, Svf& second) const noexcept
    {
        first.ic1eq = ic1[0];
        first.ic2eq = ic2[0];
        second.ic1eq = ic1[1];
        second.ic2eq = ic2[1];
    }

    // One step of both sections; the flush runs only when a new state is
    // small (never on a moving signal), off the states' recursions.
    QD_INLINE F4 operator() (F4 x) noexcept
    {
        const F4 t = x - ic2;
        const F4 bp = a1 * ic1 + a2 * t;
        const F4 lp = ic2 + a2 * ic1 + a3 * t;
        F4 next1 = 2.0f * bp - ic1;
        F4 next2 = 2.0f * lp - ic2;
        if (QD_UNLIKELY (anySmall (next1, next2)))
        {
            next1 = lanes::flush (next1);
            next2 = lanes::flush (next2);
        }
        ic1 = next1;
        ic2 = next2;
        return x + m1 * bp - lp;
    }

    // A step in which the lanes set in keep leave their states as they were.
    QD_INLINE F4 keeping (F4 x, I4 keep) noexcept
    {
        const F4 old1 = ic1, old2 = ic2;
        const F4 y = (*this) (x);
        ic1 = keep ? old1 : ic1;
        ic2 = keep ? old2 : ic2;
        return y;
    }

    // Whether flush() would change lane 0 or 1 of a or b. As floats, |x| < 1e-20f
    // exactly where the bits are below 0x1e3ce508, and a NaN is small in neither.
    static QD_INLINE bool anySmall (F4 a, F4 b) noexcept
    {
        const F4 pairs = __builtin_shufflevector (a, b, 0, 1, 4, 5);
        return lanes::anyLane (absLanes (pairs) < F4 { 1e-20f, 1e-20f, 1e-20f, 1e-20f });
    }
};
} // namespace dsp
} // namespace quillow
