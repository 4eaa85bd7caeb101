#pragma once

#include "plugin/OutputMeters.h"
#include "screen/ProcessorLink.h"

#include <cstdint>

namespace quillow::testsupport
{
// The processor as the screen reaches it, with meters a test can publish as
// the audio thread would; until it does, the processor's own meters show.
class MeterStandIn : public ProcessorLink
{
public:
    explicit MeterStandIn (ProcessorLink& processorToWrap) : processor (processorToWrap) {}

    void publish (float peak, float correlation, std::uint32_t stampMs)
    {
        meters.publish (peak, correlation, 1.0f);
        meters.stamp (stampMs);
        standingIn = true;
    }

    ParameterPort& parameterPort() override { return processor.parameterPort(); }
    juce::RangedAudioParameter* hostParameter (juce::StringRef id) override { return processor.hostParameter (id); }
    juce::ValueTree& projectUi() override { return processor.projectUi(); }
    MeterReading readMeters (std::uint32_t nowMs) const override
    {
        return standingIn ? meters.read (nowMs) : processor.readMeters (nowMs);
    }
    dsp::ScopeRing& scopeFeed() override { return processor.scopeFeed(); }
    dsp::ListenSwitch& listenSwitch() override { return processor.listenSwitch(); }
    UndoHistory& undoHistory() override { return processor.undoHistory(); }

private:
    ProcessorLink& processor;
    OutputMeters meters;
    bool standingIn = false;
};
} // namespace quillow::testsupport
