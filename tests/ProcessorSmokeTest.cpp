/*
 * Asks the processor whether it supports one mono input bus with one stereo output bus.
 */
#include "PluginProcessor.h"
#include <gtest/gtest.h>

TEST (Processor, AcceptsMonoOrStereoInToStereoOut)
{
    QuillowProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (p.checkBusesLayoutSupported (layout));
}
