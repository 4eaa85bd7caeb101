// Loads the built VST3 or LV2 through the framework's own hosting, as a DAW
// would, and checks what a host relies on: the plug-in is found, has its
// parameters, processes audio (the default setting keeps the mono sum),
// restores its state into a second instance, and lists the factory presets
// as programs that load as the screen loads them.
//
//   quillow_plugin_check path/to/Quillow.vst3|Quillow.lv2

#include "common/HostedPlugin.h"
#include "ProgramChecks.h"
#include "Report.h"

#include <cmath>
#include <iostream>

namespace
{
using namespace quillow;

// Plays a second of two unrelated sines; returns the largest deviation of the
// output's L+R from the input's and whether every sample stayed finite.
std::pair<float, bool> play (juce::AudioPluginInstance& plugin)
{
    constexpr auto blockSize = HostedPlugin::blockSize;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    float worstSumError = 0.0f;
    bool finite = true;

    for (int block = 0; block < (int) HostedPlugin::sampleRate / blockSize; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto t = (double) (block * blockSize + i) / HostedPlugin::sampleRate;
            buffer.setSample (0, i, (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t)));
            buffer.setSample (1, i, (float) (0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t)));
        }

        juce::AudioBuffer<float> input (buffer);
        plugin.processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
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
    Report report;
    HostedPlugin host;
    if (! report.check (host.find (bundlePath), "the bundle holds one plug-in"))
        return 1;

    const auto& description = host.description();
    std::cout << "        format: " << host.formatName() << "\n";
    report.check (description.name == "Quillow", "it is called Quillow");
    report.check (description.manufacturerName == "Osmerin", "its maker is Osmerin");
    report.check (! description.isInstrument, "it is an effect");

    auto plugin = host.load();
    if (! report.check (plugin != nullptr, "an instance is created"))
        return 1;

    auto* wide = HostedPlugin::parameter (*plugin, "Wide");
    auto* monoSafe = HostedPlugin::parameter (*plugin, "Mono Safe");
    if (! report.check (wide != nullptr && monoSafe != nullptr, "the parameters are there by name"))
        return 1;

    const auto [sumError, finite] = play (*plugin);
    report.check (finite, "processing gives finite output");
    report.check (sumError < 1.0e-4f, "the default setting keeps the mono sum");

    // Without MONO SAFE the added side reaches the mono sum: proof that the
    // audio really went through the widener.
    monoSafe->setValueNotifyingHost (0.0f);
    wide->setValueNotifyingHost (0.9f);
    report.check (play (*plugin).first > 1.0e-2f, "without MONO SAFE the widening changes the mono sum");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    auto restored = host.load();
    if (! report.check (restored != nullptr, "a second instance is created"))
        return 1;

    restored->setStateInformation (state.getData(), (int) state.getSize());
    auto* restoredWide = HostedPlugin::parameter (*restored, "Wide");
    const auto restoredRightly = HostedPlugin::waitUntil (*restored, [&] {
        return restoredWide != nullptr && std::abs (restoredWide->getValue() - 0.9f) < 1.0e-4f;
    });
    report.check (restoredRightly, "a saved state comes back in another instance");
    restored->releaseResources();

    checkPrograms (host, *plugin, report);

    plugin->releaseResources();
    return report.passed() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quillow_plugin_check path/to/Quillow.vst3|Quillow.lv2\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    return run (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).getFullPathName());
}
