#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace quillow
{
// The built plug-in loaded through the framework's own hosting, VST3 or LV2
// by the bundle's name, prepared as a host prepares it.
class HostedPlugin
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    // Finds the one plug-in in the bundle; false when there is none.
    bool find (const juce::String& bundlePath);

    const juce::PluginDescription& description() const { return *found.getFirst(); }
    juce::String formatName() const { return format->getName(); }

    std::unique_ptr<juce::AudioPluginInstance> load (double rate = sampleRate, int maximumBlockSize = blockSize);

    static juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    // A few blocks of silence, as a host plays between the user's actions: an
    // LV2 plug-in hears of parameter changes in its audio callback.
    static void playSilence (juce::AudioPluginInstance& plugin, int blocks = 1);

    // Who calls the audio callback while a check waits.
    enum class Audio
    {
        playedHere,
        playedElsewhere
    };

    // Runs the message loop, playing silence through `plugin` unless another
    // thread plays, until `condition` holds or `seconds` pass: the plug-in
    // answers some calls on its own message thread, and an LV2 one reports
    // parameter changes from its audio callback.
    static bool waitUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& condition,
                           double seconds = 10.0, Audio audio = Audio::playedHere);

private:
    std::unique_ptr<juce::AudioPluginFormat> format;
    juce::OwnedArray<juce::PluginDescription> found;
};
} // namespace quillow
