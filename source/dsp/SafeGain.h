#pragma once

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

    // The target gain for the averages as they are now.
    float solve() const noexcept;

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
