#pragma once

#include "dsp/OutputPass.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillow
{
// Running averages of L*R, L*L and R*R of the output (about 300 ms), from
// which the display's correlation reading is taken. Audio thread only.
//
// The one-pole average avg = x + (avg - x) * c, n samples at a time, is
// avg * c^n plus each x weighted by (1 - c) c^(samples after it): the same
// averages as stepping sample by sample, up to rounding, but with no
// recursion from one sample to the next, which would make every sample wait
// for the one before it. A run's weighted sums come from the pass that
// writes the output (dsp/OutputPass.h).
struct OutputAverages
{
    static constexpr int maxRun = 64;

    float avgLR = 0.0f, avgLL = 0.0f, avgRR = 0.0f;

    void setSampleRate (double sampleRate) noexcept
    {
        const float meterCoef = (float) std::exp (-1.0 / (300.0 * sampleRate * 0.001));
        const double c = meterCoef;
        for (int k = 0; k <= maxRun; ++k)
            decay[(size_t) k] = (float) std::pow (c, k);
        for (int j = 0; j < maxRun; ++j)
            weights[(size_t) j] = (float) ((1.0 - c) * std::pow (c, maxRun - 1 - j));
    }

    // The weights of a run of count samples (at most maxRun), its first sample first.
    const float* weightsFor (int count) const noexcept { return weights.data() + (maxRun - count); }

    void add (const dsp::outputPass::Sums& sums, int count) noexcept
    {
        const float d = decay[(size_t) count];
        avgLR = avgLR * d + sums.lr;
        avgLL = avgLL * d + sums.ll;
        avgRR = avgRR * d + sums.rr;
    }

    void clear() noexcept { avgLR = avgLL = avgRR = 0.0f; }

    // The product of the L*L and R*R averages, which with avgLR makes the
    // correlation. Non-finite averages are dropped here so one bad block
    // cannot stick.
    float power() noexcept
    {
        if (! std::isfinite (avgLL + avgRR))
            clear();
        return avgLL * avgRR;
    }

private:
    std::array<float, maxRun + 1> decay {};
    std::array<float, maxRun> weights {};
};
} // namespace quillow
