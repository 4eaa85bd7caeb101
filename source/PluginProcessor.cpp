/*
 * Gives the host a processor with stereo input and output by default, through createPluginFilter,
 * the function JUCE's plugin wrappers call for each instance.
 */
#include "PluginProcessor.h"

QuillowProcessor::QuillowProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

bool QuillowProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A disabled main input is refused, since its empty set equals neither stereo nor mono.
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

juce::AudioProcessorEditor* QuillowProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillowProcessor();
}
