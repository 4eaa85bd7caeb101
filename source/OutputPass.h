#pragma once

#include "OutputAverages.h"
#include "dsp/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <type_traits>

// The processor's last pass over a run of output (at most 64 samples): with
// mix and output gain standing still and no bypass fade, out = gain * (dry +
// mix * (processed - dry)). The meters' weighted sums and the peak come from
// the same loop, while the samples are in registers. Audio thread only.
namespace outputPass
{
struct Settled
{
    float mix = 1.0f, gain = 1.0f;
};

// Mixes left and right in place when Mixing (processed is read only then),
// and measures the result: returns its peak |sample| and sets sums.
template <bool Mixing>
float run (float* left, float* right, const float* processedLeft, const float* processedRight, int count, Settled s,
           const float* weights, OutputAverages::RunSums& sums) noexcept
{
    using namespace qd::lanes;
    const auto mixed = [s] (auto dry, const float* processed)
    {
        if constexpr (Mixing)
        {
            if constexpr (std::is_same_v<decltype (dry), F4>)
                return s.gain * (dry + s.mix * (load (processed) - dry));
            else
                return s.gain * (dry + s.mix * (*processed - dry));
        }
        else
        {
            return dry;
        }
    };
    const auto magnitude = [] (F4 x) { return std::bit_cast<F4> (std::bit_cast<I4> (x) & 0x7fffffff); };

    F4 lr {}, ll {}, rr {}, peak {};
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const F4 l = mixed (load (left + i), processedLeft + i);
        const F4 r = mixed (load (right + i), processedRight + i);
        if constexpr (Mixing)
        {
            store (left + i, l);
            store (right + i, r);
        }
        const F4 w = load (weights + i);
        lr += w * (l * r);
        ll += w * (l * l);
        rr += w * (r * r);
        const F4 ml = magnitude (l), mr = magnitude (r);
        const F4 m = ml > mr ? ml : mr;
        peak = peak > m ? peak : m;
    }
    sums.lr = (lr[0] + lr[1]) + (lr[2] + lr[3]);
    sums.ll = (ll[0] + ll[1]) + (ll[2] + ll[3]);
    sums.rr = (rr[0] + rr[1]) + (rr[2] + rr[3]);
    float top = std::max ({ peak[0], peak[1], peak[2], peak[3] });
    for (; i < count; ++i)
    {
        const float l = mixed (left[i], processedLeft + i);
        const float r = mixed (right[i], processedRight + i);
        if constexpr (Mixing)
        {
            left[i] = l;
            right[i] = r;
        }
        sums.lr += weights[i] * (l * r);
        sums.ll += weights[i] * (l * l);
        sums.rr += weights[i] * (r * r);
        top = std::max ({ top, std::fabs (l), std::fabs (r) });
    }
    return top;
}
} // namespace outputPass
