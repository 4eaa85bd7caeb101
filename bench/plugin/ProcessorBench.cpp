#include "model/ParameterIds.h"
#include "ProcessLoop.h"

using namespace quillow;

namespace
{
using namespace processloop;

// Takes the value in the parameter's own units; setValueNotifyingHost expects 0 to 1, hence the
// conversion.
void setParam (QuillowProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// The parameters are set before prepareToPlay, so preparation already sees the values under test.
void prepareFor (QuillowProcessor& processor, const benchmark::State& state)
{
    setParam (processor, paramId::wideMode, (float) state.range (0));
    setParam (processor, paramId::monoSafe, (float) state.range (1));
    setParam (processor, paramId::chorusType, 2.0f); // both chorus voices: the dearer case
    setParam (processor, paramId::wide, 0.8f);
    setParam (processor, paramId::tilt, 0.3f);
    processor.prepareToPlay (sampleRate, blockSize);
}

// 512 samples of stereo noise per iteration, in host blocks of `frames`.
// Args: mode, mono safe, frames.
void processBlock (benchmark::State& state)
{
    QuillowProcessor processor;
    prepareFor (processor, state);
    processBlocks (state, processor, noiseBlock (0.5f), (int) state.range (2));
}

// A quiet burst followed by silence: the recursive states decay towards the
// denormal range. Args: mode, mono safe.
void silentTail (benchmark::State& state)
{
    // With the burst this makes 32 blocks per iteration: 16384 samples, or about 341 ms at 48 kHz.
    constexpr int silentBlocks = 31;

    QuillowProcessor processor;
    prepareFor (processor, state);
    setParam (processor, paramId::monoBass, 120.0f);

    const auto burst = noiseBlock (1.0e-3f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (burst, true);
        processor.processBlock (buffer, midi);
        for (int block = 0; block < silentBlocks; ++block)
        {
            // Processing is in place, so the buffer holds the last output; without clearing it,
            // the tail would be fed back as input.
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state, blockSize * (silentBlocks + 1));
}

// Hosts that play live run small blocks: there the cost per block counts
// as much as the cost per sample.
void allModesAndBlocks (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "mode", "monoSafe", "frames" });
    for (int frames : { 16, 32, 64, 128, 512 })
        for (int monoSafe : { 1, 0 })
            for (int mode = 0; mode < 5; ++mode)
                b->Args ({ mode, monoSafe, frames });
}

// Registers ten runs: modes 0 to 4 with mono safe on, then the same modes with it off.
void allModes (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "mode", "monoSafe" });
    for (int monoSafe : { 1, 0 })
        for (int mode = 0; mode < 5; ++mode)
            b->Args ({ mode, monoSafe });
}
} // namespace

BENCHMARK (processBlock)->Apply (allModesAndBlocks);
BENCHMARK (silentTail)->Apply (allModes);
