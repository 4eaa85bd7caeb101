#pragma once

#include "dsp/Lanes.h"

#include <algorithm>
#include <array>
#include <cmath>

// Running averages of L*R, L*L and R*R of the output (about 300 ms), from
// which the display's correlation reading is taken. Audio thread only.
struct OutputAverages
{
    float avgLR = 0.0f, avgLL = 0.0f, avgRR = 0.0f;

    void setSampleRate (double sampleRate) noexcept
    {
        const float meterCoef = (float) std::exp (-1.0 / (300.0 * sampleRate * 0.001));

        // The one-pole average avg = x + (avg - x) * c, n samples at a time:
        // avg * c^n plus each x weighted by (1 - c) c^(samples after it).
        const double c = meterCoef;
        for (int k = 0; k <= maxRun; ++k)
            decay[(size_t) k] = (float) std::pow (c, k);
        for (int j = 0; j < maxRun; ++j)
            weights[(size_t) j] = (float) ((1.0 - c) * std::pow (c, maxRun - 1 - j));
    }

    // The same averages as stepping sample by sample, up to rounding, but
    // with no recursion from one sample to the next: a recursion would make
    // every sample wait for the one before it.
    void add (const float* left, const float* right, int count) noexcept
    {
        for (int start = 0; start < count; start += maxRun)
            addRun (left + start, right + start, std::min (maxRun, count - start));
    }

    void clear() noexcept { avgLR = avgLL = avgRR = 0.0f; }

    // Too little signal to judge reads as fully correlated. Non-finite
    // averages are dropped here so one bad block cannot stick.
    float correlation() noexcept
    {
        if (! std::isfinite (avgLL + avgRR))
            clear();

        const float power = avgLL * avgRR;
        return power > 1.0e-12f ? avgLR / std::sqrt (power) : 1.0f;
    }

private:
    static constexpr int maxRun = 64;
    std::array<float, maxRun + 1> decay {};
    std::array<float, maxRun> weights {};

    void addRun (const float* left, const float* right, int count) noexcept
    {
        using namespace qd::lanes;
        const float* w = weights.data() + (maxRun - count);
        F4 lr {}, ll {}, rr {};
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            const F4 l = load (left + i), r = load (right + i), wi = load (w + i);
            lr += wi * (l * r);
            ll += wi * (l * l);
            rr += wi * (r * r);
        }
        float sumLR = (lr[0] + lr[1]) + (lr[2] + lr[3]);
        float sumLL = (ll[0] + ll[1]) + (ll[2] + ll[3]);
        float sumRR = (rr[0] + rr[1]) + (rr[2] + rr[3]);
        for (; i < count; ++i)
        {
            sumLR += w[i] * (left[i] * right[i]);
            sumLL += w[i] * (left[i] * left[i]);
            sumRR += w[i] * (right[i] * right[i]);
        }
        const float d = decay[(size_t) count];
        avgLR = avgLR * d + sumLR;
        avgLL = avgLL * d + sumLL;
        avgRR = avgRR * d + sumRR;
    }
};
