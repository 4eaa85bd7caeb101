// Loads the built VST3 through JUCE's VST3 hosting, as a DAW would, and
// checks what a host relies on: the plug-in is found, has its parameters,
// processes audio (the default setting keeps the mono sum), and restores
// its state into a second instance.
//
//   quillow_vst3_check path/to/Quillow.vst3

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlockSize = 512;

int failures = 0;

void check (bool ok, const char* what)
{
    std::cout << (ok ? "ok:     " : "FAILED: ") << what << "\n";
    failures += ok ? 0 : 1;
}

juce::AudioProcessorParameter* find (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::VST3PluginFormat& format, const juce::PluginDescription& description)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, kSampleRate, kBlockSize, error);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, kSampleRate, kBlockSize);
        instance->prepareToPlay (kSampleRate, kBlockSize);
    }
    return instance;
}

// Plays a second of two unrelated sines; returns the largest deviation of the
// output's L+R from the input's and whether every sample stayed finite.
std::pair<float, bool> play (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    float worstSumError = 0.0f;
    bool finite = true;

    for (int block = 0; block < (int) kSampleRate / kBlockSize; ++block)
    {
        for (int i = 0; i < kBlockSize; ++i)
        {
            const auto t = (double) (block * kBlockSize + i) / kSampleRate;
            buffer.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)));
        }

        juce::AudioBuffer<float> input (buffer);
        plugin.processBlock (buffer, midi);

        for (int i = 0; i < kBlockSize; ++i)
        {
            const auto outSum = buffer.getSample (0, i) + buffer.getSample (1, i);
            const auto inSum = input.getSample (0, i) + input.getSample (1, i);
            finite = finite && std::isfinite (outSum);
            worstSumError = std::max (worstSumError, std::abs (outSum - inSum));
        }
    }
    return { worstSumError, finite };
}

int run (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath);

    check (found.size() == 1, "the bundle holds one plug-in");
    if (found.isEmpty())
        return 1;

    const auto& description = *found.getFirst();
    check (description.name == "Quillow", "it is called Quillow");
    check (description.manufacturerName == "Osmerin", "its maker is Osmerin");
    check (! description.isInstrument, "it is an effect");

    auto plugin = load (format, description);
    check (plugin != nullptr, "an instance is created");
    if (plugin == nullptr)
        return 1;

    auto* wide = find (*plugin, "Wide");
    auto* monoSafe = find (*plugin, "Mono Safe");
    check (wide != nullptr && monoSafe != nullptr, "the parameters are there by name");
    if (wide == nullptr || monoSafe == nullptr)
        return 1;

    const auto [sumError, finite] = play (*plugin);
    check (finite, "processing gives finite output");
    check (sumError < 1.0e-4f, "the default setting keeps the mono sum");

    // Without MONO SAFE the added side reaches the mono sum: proof that the
    // audio really went through the widener.
    monoSafe->setValueNotifyingHost (0.0f);
    wide->setValueNotifyingHost (0.9f);
    check (play (*plugin).first > 1.0e-2f, "without MONO SAFE the widening changes the mono sum");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto restored = load (format, description);
    check (restored != nullptr, "a second instance is created");
    if (restored == nullptr)
        return 1;

    restored->setStateInformation (state.getData(), (int) state.getSize());
    const auto* restoredWide = find (*restored, "Wide");
    check (restoredWide != nullptr && std::abs (restoredWide->getValue() - 0.9f) < 1.0e-4f,
           "a saved state comes back in another instance");

    plugin->releaseResources();
    restored->releaseResources();
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillow_vst3_check path/to/Quillow.vst3\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName());
}
