#include "dsp/ChorusStage.h"
#include "dsp/DelayReads.h"
#include "dsp/SumAndDifference.h"

#include <algorithm>
#include <cmath>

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
