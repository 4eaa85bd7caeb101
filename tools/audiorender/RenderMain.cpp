// Renders the same test signal through the processor in every mode, at
// several sample rates and host block patterns, into raw 32-bit float files
// (interleaved stereo), so that two builds' output can be compared byte for
// byte with cmp:
//
//   quillow_audio_render OUTDIR
//
// Each render moves the parameters on the way (width, tilt, low cut, MONO
// SAFE, mix, output, a mode switch) and passes through a host bypass, so the
// ramps, the crossfades and the bypass fades are in the files too.

#include "model/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <iostream>
#include <vector>

namespace
{
using namespace quillow;

constexpr double kSeconds = 0.5;

void setPlain (QuillowProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

juce::AudioBuffer<float> testSignal (double rate, int frames)
{
    juce::Random random (7);
    juce::AudioBuffer<float> signal (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto tone = 0.3f * (float) std::sin (juce::MathConstants<double>::twoPi * 220.0 * i / rate);
        signal.setSample (0, i, tone + 0.2f * (random.nextFloat() - 0.5f));
        signal.setSample (1, i, 0.7f * tone + 0.2f * (random.nextFloat() - 0.5f));
    }
    return signal;
}

// What changes at each quarter of the render, before the block that crosses it.
void moveParameters (QuillowProcessor& processor, int quarter, int mode)
{
    switch (quarter)
    {
        case 1:
            setPlain (processor, paramId::wide, 0.3f);
            setPlain (processor, paramId::tilt, -0.4f);
            setPlain (processor, paramId::monoSafe, 0.0f);
            break;
        case 2:
            setPlain (processor, paramId::monoBass, 180.0f);
            setPlain (processor, paramId::mix, 0.6f);
            setPlain (processor, paramId::out, -3.0f);
            break;
        case 3:
            setPlain (processor, paramId::wideMode, (float) ((mode + 1) % 5));
            setPlain (processor, paramId::wide, 1.0f);
            break;
        default: break;
    }
}

std::vector<float> render (int mode, double rate, const std::vector<int>& blocks)
{
    QuillowProcessor processor;
    setPlain (processor, paramId::wideMode, (float) mode);
    setPlain (processor, paramId::chorusType, (float) (mode % 3));
    setPlain (processor, paramId::wide, 0.8f);
    setPlain (processor, paramId::tilt, 0.3f);
    processor.prepareToPlay (rate, 512);

    const int frames = (int) (kSeconds * rate);
    const auto signal = testSignal (rate, frames);
    // A host bypass over a stretch of the second quarter.
    const int bypassFrom = frames * 3 / 10, bypassTo = frames * 4 / 10;

    std::vector<float> out;
    out.reserve ((size_t) frames * 2);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    int quarter = 0;
    for (int start = 0, b = 0; start < frames; ++b)
    {
        const int count = std::min (blocks[(size_t) b % blocks.size()], frames - start);
        while (start + count > (quarter + 1) * frames / 4)
            moveParameters (processor, ++quarter, mode);

        buffer.setSize (2, count, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, signal, c, start, count);
        if (start >= bypassFrom && start < bypassTo)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        for (int i = 0; i < count; ++i)
        {
            out.push_back (buffer.getSample (0, i));
            out.push_back (buffer.getSample (1, i));
        }
        start += count;
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillow_audio_render OUTDIR\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
        return 1;

    // Host block patterns: fixed sizes, odd ones, single frames and a mix.
    const std::vector<std::pair<const char*, std::vector<int>>> patterns {
        { "1", { 1 } },
        { "7", { 7 } },
        { "16", { 16 } },
        { "32", { 32 } },
        { "64", { 64 } },
        { "100", { 100 } },
        { "512", { 512 } },
        { "mixed", { 1, 13, 64, 300, 5, 512, 33 } },
    };
    for (double rate : { 44100.0, 48000.0, 96000.0 })
        for (int mode = 0; mode < 5; ++mode)
            for (const auto& [name, blocks] : patterns)
            {
                const auto out = render (mode, rate, blocks);
                const auto file = folder.getChildFile (juce::String (mode) + "-" + juce::String ((int) rate) + "-" + name + ".raw");
                if (! file.replaceWithData (out.data(), out.size() * sizeof (float)))
                    return 1;
            }
    return 0;
}
