#pragma once

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace quillow
{
// What the engine benchmarks share: a block of noise, the host's block-after-block
// loop over it, and the cost per stereo sample.
namespace processloop
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

inline juce::AudioBuffer<float> noiseBlock (float level)
{
    juce::Random random (42);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (channel, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return block;
}

inline void reportPerSample (benchmark::State& state, int samplesPerIteration)
{
    const auto samples = (double) state.iterations() * samplesPerIteration;
    state.counters["per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

// One copy of `input` processed per iteration, as a host hands over block
// after block of hostBlock frames: every iteration is the same audio, so the
// times of different host block sizes compare as they are.
inline void processBlocks (benchmark::State& state, QuillowProcessor& processor, const juce::AudioBuffer<float>& input,
                           int hostBlock = blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // As hosts run their audio threads.
    const juce::ScopedNoDenormals denormalsOff;

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        for (int start = 0; start < blockSize; start += hostBlock)
        {
            // The host's view of its own buffer, as the plug-in wrappers hand it on.
            float* channels[] = { buffer.getWritePointer (0, start), buffer.getWritePointer (1, start) };
            juce::AudioBuffer<float> view (channels, 2, std::min (hostBlock, blockSize - start));
            processor.processBlock (view, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    reportPerSample (state, blockSize);
}
} // namespace processloop
} // namespace quillow
