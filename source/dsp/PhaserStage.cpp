#include "dsp/PhaserStage.h"
#include "dsp/PhaseSteps.h"
#include "dsp/PhaserSections.h"
#include "dsp/RoundedTangent.h"
#include "dsp/SumAndDifference.h"
#include "dsp/Svf.h"

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace dsp
{
namespace
{
// Both chains sweep around 800 Hz, 200 Hz * 2^(2 +- 2 sin), damping 5/3.
constexpr float kTwoPiF = 6.2831855f;
constexpr float kBaseHz = 200.0f;
constexpr float kDamping = 1.6666666f;
} // namespace

void PhaserStage::prepare (double newSampleRate) noexcept
{
    // The samples so far moved the phase at the old rate.
    phase = advancePhase (phase, 0.18f * invSampleRate, phaseBehind);
    phaseBehind = 0;
    sampleRate = newSampleRate;
    invSampleRate = (float) (1.0 / newSampleRate);
}

void PhaserStage::clear() noexcept
{
    for (auto* states : { ic1, ic2 })
        std::fill (&states[0][0], &states[0][0] + 12, 0.0f);
    phase = 0.0f;
    phaseBehind = 0;
    counter = 0;
}

float PhaserStage::advancePhase (float phase, float inc, int samples) noexcept
{
    constexpr int kStepsWorthSkipping = 4; // fewer take no longer one by one
    if (samples >= kStepsWorthSkipping)
        if (const float d = evenPhaseStep (phase, inc, samples); d > 0.0f)
            return phase + (float) samples * d;
    for (int i = 0; i < samples; ++i)
    {
        phase += inc;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
    return phase;
}

// Each step runs across all the updates before the next: they are
// independent, so the library calls' latencies overlap instead of adding up.
void PhaserStage::coefficientsAt (const float* phases, PhaserUpdate* updates, int count) const noexcept
{
    using lanes::F4;
    float f[maxUpdates][2], g[maxUpdates][2];
    for (int u = 0; u < count; ++u)
    {
        const float o = std::sin (kTwoPiF * phases[u]);
        f[u][0] = kBaseHz * std::exp2 (2.0f + 2.0f * o);
        f[u][1] = kBaseHz * std::exp2 (2.0f - 2.0f * o);
    }
    // Svf::gFor's values. For one update the library's two calls side by
    // side take less time than the polynomials' chain; for more, all the
    // updates' tangents go at once (the rows past count are zeros, which the
    // polynomials take in whole fours).
    if (count == 1)
        for (int chain = 0; chain < 2; ++chain)
            g[0][chain] = Svf::gFor (f[0][chain], sampleRate);
    else
    {
        double tangentArguments[maxUpdates][2] = {};
        for (int u = 0; u < count; ++u)
            for (int chain = 0; chain < 2; ++chain)
                tangentArguments[u][chain] = Svf::tangentArgument (f[u][chain], sampleRate);
        roundedTangents (&tangentArguments[0][0], &g[0][0], 2 * count);
    }
    for (int u = 0; u < count; ++u)
    {
        Svf c[2];
        for (int chain = 0; chain < 2; ++chain)
            c[chain].setCoefficientsForG (Svf::AllPass, g[u][chain], kDamping);
        updates[u].to = { F4 { c[0].a1, c[1].a1, 0.0f, 0.0f }, F4 { c[0].a2, c[1].a2, 0.0f, 0.0f },
                          F4 { c[0].a3, c[1].a3, 0.0f, 0.0f }, F4 { c[0].m1, c[1].m1, 0.0f, 0.0f } };
    }
}

// run() is built for each instruction set from PhaserStageRun.inc.
#define QD_RUN_FILE "dsp/PhaserStageRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
