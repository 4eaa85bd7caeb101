/*
 * Both benchmarks handle one 512-sample stereo block per iteration and finish in perStereoSample,
 * so their figures share a unit and can be compared directly. The argument is read once before the
 * loop: 1 calls watch() on the ring, 0 leaves it as constructed.
 */
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <vector>

// What feeding the vectorscope costs the audio thread: the ring's copy alone
// and a whole processed block, each with the scope open (arg 1) and closed (0).
namespace
{
constexpr int blockSize = 512;

// Call it after the loop, when iterations() is final. The inverted rate divides the elapsed time
// by the samples: 1000 iterations count as 512000.
void perStereoSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void scopeRingPush (benchmark::State& state)
{
    ScopeRing ring;
    if (state.range (0) != 0)
        ring.watch();

    std::vector<float> left (blockSize, 0.25f), right (blockSize, -0.5f);
    for (auto _ : state)
    {
        ring.push (left.data(), right.data(), blockSize);
        benchmark::ClobberMemory();
    }
    perStereoSample (state);
}
BENCHMARK (scopeRingPush)->ArgName ("open")->Arg (0)->Arg (1);

void processBlockWithScope (benchmark::State& state)
{
    QuillowProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);
    if (state.range (0) != 0)
        processor.scope.watch();

    juce::Random random (42);
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // processBlock overwrites its buffer, so without this copy each iteration would process
        // the previous output. The copy is part of the timed work.
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    perStereoSample (state);
}
BENCHMARK (processBlockWithScope)->ArgName ("open")->Arg (0)->Arg (1);
} // namespace
