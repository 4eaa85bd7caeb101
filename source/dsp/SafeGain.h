#pragma once

#include "dsp/SampleMath.h"

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace dsp
{
// SAFE: keeps the side below the mid. Six energy averages (50 ms) of the
// input's mid v and side u and the mode's s and a give, every 16 samples,
// the largest gain on the mode's part that keeps the output's side energy
// at most its mid energy; the gain follows it (5 ms down, 400 ms up).
class SafeGain
{
public:
    // The averages, in the order the vectors update them (the last two
    // lanes repeat Evs and Eua).
    enum Energy
    {
        Evv,
        Euu,
        Ess,
        Eaa,
        Evs,
        Eua
    };

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void setEnabled (bool on) noexcept { enabled = on; }

    // The target gain for the averages as they are now. Inline, so that the
    // loop that runs the averages keeps its states in registers across it.
    QD_INLINE float solve() const noexcept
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

    // The averages' coefficient, and the gain's from g towards a target.
    float averageCoefficient() const noexcept { return energyCoef; }
    float coefficientFor (float g, float towards) const noexcept { return g > towards ? attack : release; }

    // The gain, its target and the samples to the next solve, in registers
    // for the loop that runs them: taken with start(), handed back with keep().
    struct Pass
    {
        float gain, target;
        int countdown;
    };
    Pass start() const noexcept { return { gain, target, counter }; }
    void keep (const Pass& pass) noexcept
    {
        gain = pass.gain;
        target = pass.target;
        counter = pass.countdown;
    }

    // The averages as the loop's vectors load and store them (eight floats).
    float* averages() noexcept { return energy; }
    const float* averages() const noexcept { return energy; }

    float gainNow() const noexcept { return gain; }

private:
    alignas (16) float energy[8] = {};
    float energyCoef = 0;
    float attack = 0, release = 0;
    float target = 1;
    float gain = 1;
    int counter = 0;
    bool enabled = true;
};
} // namespace dsp
} // namespace quillow
