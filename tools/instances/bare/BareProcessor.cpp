/*
 * Declares stereo buses and ten float parameters for an otherwise idle processor, and gives the
 * framework its factory function.
 */
#include "BareProcessor.h"

namespace quillow
{
BareProcessor::BareProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The identifiers run from p0 to p9, and addParameter() takes ownership.
    for (int i = 0; i < 10; ++i)
        addParameter (new juce::AudioParameterFloat ({ "p" + juce::String (i), 1 }, "P" + juce::String (i), 0.0f, 1.0f, 0.5f));
}
} // namespace quillow

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quillow::BareProcessor();
}
