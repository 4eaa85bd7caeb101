#include "dsp/DoublerStage.h"
#include "dsp/DelayReads.h"
#include "dsp/PhaseSteps.h"
#include "dsp/SumAndDifference.h"

#include <algorithm>

namespace quillow
{
namespace dsp
{
void DoublerStage::prepare (double sampleRate, float longestRead) noexcept
{
    const float srF = (float) sampleRate;
    lfoInc1 = 0.7f / srF;
    lfoInc2 = 0.55f / srF;
    msToSamples = srF * 0.001f;
    maxReadDelay = longestRead;
}

void DoublerStage::clear() noexcept
{
    lfo1 = { 11u, 1.0f, 0.0f, 0.0f };
    lfo2 = { 29u, 1.0f, 0.0f, 0.0f };
}

// run() is built for each instruction set from DoublerStageRun.inc.
#define QD_RUN_FILE "dsp/DoublerStageRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
