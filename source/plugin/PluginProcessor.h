#pragma once

#include "plugin/HostPrograms.h"
#include "plugin/OutputAverages.h"
#include "plugin/OutputMeters.h"
#include "plugin/ProjectState.h"
#include "dsp/ListenSwitch.h"
#include "plugin/ProcessorParameters.h"
#include "dsp/ScopeRing.h"
#include "screen/ProcessorLink.h"
#include "dsp/Wide.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

namespace quillow
{
// The plug-in's audio processor: parameters, the widening engine with mix,
// output gain and the bypass crossfade around it, the display meters and the
// project state with the per-project "UI" property tree.
class QuillowProcessor : public juce::AudioProcessor,
                         public ProcessorLink
{
    // Declared first, so that every other member goes while it is held.
    std::optional<juce::MessageManagerLock> messageThreadHeld;

public:
    QuillowProcessor();
    ~QuillowProcessor() override;

    //==========================================================================
    // Audio thread
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //==========================================================================
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Quillow"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.3; }

    // The factory presets; user presets stay on the screen.
    int getNumPrograms() override { return HostPrograms::count(); }
    int getCurrentProgram() override { return programs.current(); }
    void setCurrentProgram (int index) override { programs.choose (index); }
    const juce::String getProgramName (int index) override { return HostPrograms::name (index); }
    void changeProgramName (int, const juce::String&) override {}

    //==========================================================================
    // State: any thread. UI properties cross only as text.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Message thread: apply UI properties restored on another thread now,
    // instead of when the message loop comes to it.
    void applyRestoredUi();

    //==========================================================================
    juce::AudioProcessorValueTreeState apvts;

    // Per-project UI properties; message thread only.
    juce::ValueTree uiTree { "UI" };

    // The display meters, written only by the audio thread.
    const OutputMeters& meters() const noexcept { return outputMeters; }

    // What the display shows at millisecond counter nowMs: nothing once the
    // host has stopped calling the processor for a while.
    MeterReading readMeters (std::uint32_t nowMs) const noexcept override { return outputMeters.read (nowMs); }

    // The output for the vectorscope, written only while a screen watches it.
    dsp::ScopeRing scope;

    // What the outputs carry for monitoring, after everything else; the
    // meters and the scope show the stereo output whatever it is.
    dsp::ListenSwitch listen;

    //==========================================================================
    // What the screen reaches.
    ParameterPort& parameterPort() override { return parameters; }
    juce::RangedAudioParameter* hostParameter (juce::StringRef id) override { return parameters.parameter (id); }
    juce::ValueTree& projectUi() override { return uiTree; }
    dsp::ScopeRing& scopeFeed() override { return scope; }
    dsp::ListenSwitch& listenSwitch() override { return listen; }
    UndoHistory& undoHistory() override { return history; }

private:
    struct RawParameters
    {
        std::atomic<float>* wide;
        std::atomic<float>* wideMode;
        std::atomic<float>* monoBass;
        std::atomic<float>* chorusType;
        std::atomic<float>* wideSafe;
        std::atomic<float>* monoSafe;
        std::atomic<float>* tilt;
        std::atomic<float>* mix;
        std::atomic<float>* out;
        std::atomic<float>* haasSide;
    };

    static constexpr int subBlockSize = dsp::controlBlock;

    RawParameters findRawParameters();
    dsp::WideParams readParams() const noexcept;
    float outputGain() noexcept;
    void followParameters() noexcept;

    void restart() noexcept;
    void render (juce::AudioBuffer<float>&, float targetWet) noexcept;
    float mixInto (float* left, float* right, int count, float targetWet, dsp::outputPass::Sums& sums) noexcept;
    void passThrough (juce::AudioBuffer<float>&) noexcept;
    void copyMonoInputToRight (juce::AudioBuffer<float>&) const noexcept;
    void publishMeters (float blockPeak, int numSamples) noexcept;
    void stamp (int numSamples) noexcept;
    void feedScope (const juce::AudioBuffer<float>&) noexcept;
    void applyListen (juce::AudioBuffer<float>&, dsp::Listen target) noexcept;

    RawParameters raw;
    dsp::Wide wide;
    dsp::ListenMix listenMix;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mixSmoothed, gainSmoothed;
    float outputDecibels = 0.0f, outputLevel = 1.0f; // the output level, and as a gain
    float wetAmount = 1.0f;
    float wetStep = 1.0f;
    bool bypassed = false;
    bool freshStart = true;
    int samplesPerStamp = 441, samplesToStamp = 0; // audio between two clock readings

    OutputAverages outputAverages;
    OutputMeters outputMeters;
    std::array<float, subBlockSize> processedLeft {}, processedRight {};

    ProcessorParameters parameters { apvts };
    UndoHistory history { parameters, uiTree };
    HostPrograms programs { *this, parameters, uiTree };
    ProjectState projectState { apvts, uiTree, programs, history };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillowProcessor)
};
} // namespace quillow
