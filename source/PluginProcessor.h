/*
 * Answers JUCE's processor interface mostly with fixed values: no MIDI, an editor on request, an
 * audio callback that leaves the buffer as it came.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuillowProcessor : public juce::AudioProcessor
{
public:
    QuillowProcessor();

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Quillow"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.3; }

    /* Some hosts cope badly with zero programs, so one nameless program is reported, at index 0,
       and requests to switch or rename it do nothing. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
