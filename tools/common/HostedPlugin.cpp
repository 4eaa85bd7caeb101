/*
 * Loads a VST3 or LV2 bundle through JUCE's hosting and drives the instance as a host would. find
 * chooses the format and fills in the description that load creates instances from, so it has to
 * succeed first. The static helpers work on a loaded instance; waitUntil alternates playSilence
 * with the message loop.
 */
#include "HostedPlugin.h"

#include <iostream>

namespace quillow
{
namespace
{
// The framework's LV2 hosting always loads the folders hosts search first,
// and of two bundles with one URI the first found serves.
juce::File installedLv2Copy (const juce::File& bundle)
{
    // Matched by folder name: for /build/A.lv2 this looks for ~/.lv2/A.lv2 first. A bundle that is
    // itself in one of these folders is not its own copy.
    for (const auto* folder : { "~/.lv2", "/usr/local/lib/lv2", "/usr/lib/lv2" })
        if (const auto copy = juce::File (folder).getChildFile (bundle.getFileName()); copy.isDirectory() && copy != bundle)
            return copy;
    return {};
}
} // namespace

bool HostedPlugin::find (const juce::String& bundlePath)
{
    if (bundlePath.endsWithIgnoreCase (".lv2"))
    {
        if (const auto copy = installedLv2Copy (bundlePath); copy != juce::File())
        {
            std::cout << "        an installed copy, " << copy.getFullPathName() << ", would be checked instead\n";
            return false;
        }
        format = std::make_unique<juce::LV2PluginFormat>();
    }
    else
    {
        format = std::make_unique<juce::VST3PluginFormat>();
    }

    format->findAllTypesForFile (found, bundlePath);
    // More than one plug-in in the bundle fails as well, since description() hands out the first
    // entry.
    return found.size() == 1;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double rate, int maximumBlockSize)
{
    juce::String error;
    auto instance = format->createInstanceFromDescription (description(), rate, maximumBlockSize, error);
    if (instance != nullptr)
    {
        // Stereo in and out is set before preparing, so it matches the two-channel buffers of
        // playSilence.
        instance->setPlayConfigDetails (2, 2, rate, maximumBlockSize);
        instance->prepareToPlay (rate, maximumBlockSize);
    }
    return instance;
}

juce::AudioProcessorParameter* HostedPlugin::parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

void HostedPlugin::playSilence (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> silence (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        // processBlock writes its output into the same buffer, so it is cleared again before each
        // block.
        silence.clear();
        plugin.processBlock (silence, midi);
    }
}

bool HostedPlugin::waitUntil (juce::AudioPluginInstance& plugin, const std::function<bool()>& condition,
                              double seconds, Audio audio)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // zero seconds.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > until)
            return false;
        if (audio == Audio::playedHere)
            playSilence (plugin);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}
} // namespace quillow
