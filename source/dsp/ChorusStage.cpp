#include "dsp/ChorusStage.h"
#include "dsp/DelayReads.h"
#include "dsp/Lanes8.h"
#include "dsp/SumAndDifference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace quillow
{
namespace dsp
{
namespace
{
// The taps' smoothers' corner as an angular frequency: 2 pi 9 kHz.
constexpr double kSmootherOmega = 56548.66776461622;
} // namespace

void ChorusStage::prepare (double sampleRate, float longestRead) noexcept
{
    smootherCoef = (float) std::exp (-kSmootherOmega / sampleRate);
    invSampleRate = (float) (1.0 / sampleRate);
    msToSamples = (float) sampleRate * 0.001f;
    maxReadDelay = longestRead;
    // The delays run between their values at the triangle's ends (tri = 1),
    // the same float steps giving the same order.
    const float shortest = (3.5f - 1.8f * 1.0f) * msToSamples, longest = (3.5f + 1.8f * 1.0f) * msToSamples;
    clampDelays = shortest < 1.0f || longest > maxReadDelay;
}

void ChorusStage::clear() noexcept
{
    phase[0] = phase[1] = 0.0f;
    for (auto& v : smoother)
        for (auto& x : v)
            x = 0.0f;
}

// run() is built for each instruction set from ChorusStageRun.inc.
#define QD_RUN_FILE "dsp/ChorusStageRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
