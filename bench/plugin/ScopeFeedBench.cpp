#include "ProcessLoop.h"

#include <vector>

using namespace quillow;

// What feeding the vectorscope costs the audio thread: the ring's copy alone
// and a whole processed block, each with the scope open (arg 1) and closed (0).
namespace
{
using namespace processloop;

void scopeRingPush (benchmark::State& state)
{
    dsp::ScopeRing ring;
    if (state.range (0) != 0)
        ring.watch();

    std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.5f);
    for (auto _ : state)
    {
        ring.push (left.data(), right.data(), blockSize);
        benchmark::ClobberMemory();
    }
    reportPerSample (state, blockSize);
}
BENCHMARK (scopeRingPush)->ArgName ("open")->Arg (0)->Arg (1);

void processBlockWithScope (benchmark::State& state)
{
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    if (state.range (0) != 0)
        processor.scope.watch();
    processBlocks (state, processor, noiseBlock (0.5f));
}
BENCHMARK (processBlockWithScope)->ArgName ("open")->Arg (0)->Arg (1);
} // namespace
