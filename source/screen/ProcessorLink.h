#pragma once

#include "dsp/ListenSwitch.h"
#include "dsp/ScopeRing.h"
#include "model/ParameterPort.h"
#include "model/UndoHistory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace quillow
{

// What the display shows of the output at a moment.
struct MeterReading
{
    float peak;
    float correlation;
};

// All the screen reaches of the processor, so that it never includes the
// plug-in's side: its parameters, the project's UI properties, the meters,
// the scope's feed, the LISTEN switch and the history of what the user did.
class ProcessorLink
{
public:
    virtual ~ProcessorLink() = default;

    virtual ParameterPort& parameterPort() = 0;

    // The framework's object for a parameter, for the host's own menu.
    virtual juce::RangedAudioParameter* hostParameter (juce::StringRef id) = 0;

    // Message thread only.
    virtual juce::ValueTree& projectUi() = 0;

    // What the display shows at millisecond counter nowMs: nothing once the
    // host has stopped calling the processor for a while.
    virtual MeterReading readMeters (std::uint32_t nowMs) const = 0;

    virtual dsp::ScopeRing& scopeFeed() = 0;
    virtual dsp::ListenSwitch& listenSwitch() = 0;

    // Kept by the processor, so it outlives every screen. Message thread only.
    virtual UndoHistory& undoHistory() = 0;
};
} // namespace quillow
