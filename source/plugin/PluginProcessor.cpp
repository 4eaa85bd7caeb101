#include "plugin/PluginProcessor.h"
#include "model/ParameterIds.h"
#include "plugin/ParameterLayout.h"
#include "plugin/PluginEditor.h"
#include "plugin/ScopedDenormalsOff.h"

#include <cmath>

namespace quillow
{
namespace
{
constexpr double rampSeconds = 0.02;
// How much audio may pass between two readings of the clock for the meters.
constexpr double stampSeconds = 0.01;

// A target that stands still, the common case, skips the smoother's own
// test, which is approximate and so a few dozen instructions a block; any
// other value goes to the smoother as before.
void followTarget (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& smoothed, float target) noexcept
{
    if (! juce::exactlyEqual (target, smoothed.getTargetValue()))
        smoothed.setTargetValue (target);
}

// The limits make the value land exactly on the target, which mixInto() needs for its exact
// comparison with 1.
float stepTowards (float value, float target, float step) noexcept
{
    if (value < target)
        return std::min (value + step, target);
    if (value > target)
        return std::max (value - step, target);
    return value;
}
} // namespace

QuillowProcessor::QuillowProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, parameterStateType, createParameterLayout()),
      raw (findRawParameters())
{
    outputAverages.setSampleRate (wide.getSampleRate());
}

// An LV2 plug-in has a message thread of its own, and its host destroys the
// processor on another thread (the framework's LV2 hosting at every
// sample-rate change), maybe while that message thread is inside one of the
// processor's timers or async updates: the members go with it held between
// messages, as the framework's VST3 wrapper releases its processor.
QuillowProcessor::~QuillowProcessor()
{
    if (const auto* messages = juce::MessageManager::getInstanceWithoutCreating();
        messages != nullptr && ! messages->currentThreadHasLockedMessageManager())
        messageThreadHeld.emplace();
}

QuillowProcessor::RawParameters QuillowProcessor::findRawParameters()
{
    // The lookup by name happens once; afterwards the audio code reads the values through the
    // stored pointers. The order below must match the fields of RawParameters.
    auto find = [this] (const char* id) { return apvts.getRawParameterValue (id); };
    return { find (paramId::wide), find (paramId::wideMode), find (paramId::monoBass),
             find (paramId::chorusType), find (paramId::wideSafe), find (paramId::monoSafe),
             find (paramId::tilt), find (paramId::mix), find (paramId::out),
             find (paramId::haasSide) };
}

dsp::WideParams QuillowProcessor::readParams() const noexcept
{
    const float monoBass = raw.monoBass->load (std::memory_order_relaxed);

    dsp::WideParams p;
    p.wide = raw.wide->load (std::memory_order_relaxed);
    p.mode = (dsp::WideMode) (int) raw.wideMode->load (std::memory_order_relaxed);
    p.monoBass = monoBass < 20.0f ? 0.0f : monoBass;
    p.wideSafe = raw.wideSafe->load (std::memory_order_relaxed) > 0.5f;
    p.monoSafe = raw.monoSafe->load (std::memory_order_relaxed) > 0.5f;
    p.tilt = raw.tilt->load (std::memory_order_relaxed);
    p.chorusType = (int) raw.chorusType->load (std::memory_order_relaxed);
    p.haasLeft = raw.haasSide->load (std::memory_order_relaxed) > 0.5f;
    return p;
}

// The level is read every control block and seldom moves: the conversion
// runs only when it does.
float QuillowProcessor::outputGain() noexcept
{
    const float decibels = raw.out->load (std::memory_order_relaxed);
    if (! juce::exactlyEqual (decibels, outputDecibels))
    {
        outputDecibels = decibels;
        outputLevel = juce::Decibels::decibelsToGain (decibels, -100.0f);
    }
    return outputLevel;
}

// The engine's set() with the values it already has changes nothing, so a
// control block whose parameters stand still skips it.
void QuillowProcessor::followParameters() noexcept
{
    const auto p = readParams();
    if (p != wide.getParams())
        wide.set (p);
}

//==============================================================================
void QuillowProcessor::prepareToPlay (double sampleRate, int)
{
    wide.prepare (sampleRate);
    listenMix.prepare (sampleRate);
    outputAverages.setSampleRate (sampleRate);
    mixSmoothed.reset (sampleRate, rampSeconds);
    gainSmoothed.reset (sampleRate, rampSeconds);

    samplesPerStamp = std::max (1, (int) (stampSeconds * sampleRate));

    const double rampSamples = rampSeconds * sampleRate;
    wetStep = rampSamples > 1.0 ? (float) (1.0 / rampSamples) : 1.0f;

    wide.reset();
    restart();
}

void QuillowProcessor::reset()
{
    restart();
}

// Everything snaps to the current parameters: no ramp starts from stale values.
void QuillowProcessor::restart() noexcept
{
    wide.set (readParams());
    wide.reset();
    mixSmoothed.setCurrentAndTargetValue (raw.mix->load (std::memory_order_relaxed));
    gainSmoothed.setCurrentAndTargetValue (outputGain());
    outputAverages.clear();
    wetAmount = 1.0f;
    bypassed = false;
    freshStart = true;
    samplesToStamp = 0;
    outputMeters.clear();
}

void QuillowProcessor::releaseResources()
{
    outputMeters.clear();
}

bool QuillowProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // A mono input is accepted because its channel is copied to the right before processing.
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

//==============================================================================
void QuillowProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const ScopedDenormalsOff denormalsOff;

    if (bypassed)
    {
        // Back from a host bypass: the delay lines were kept filled, the rest
        // starts over and the added signal fades in. Mix and level start
        // where they are now: a ramp from before the bypass would play a level
        // the user has since left.
        bypassed = false;
        wide.set (readParams());
        wide.reprime();
        mixSmoothed.setCurrentAndTargetValue (raw.mix->load (std::memory_order_relaxed));
        gainSmoothed.setCurrentAndTargetValue (outputGain());
    }

    freshStart = false;
    render (buffer, 1.0f);
    feedScope (buffer);
    applyListen (buffer, listen.get());
}

void QuillowProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const ScopedDenormalsOff denormalsOff;

    if (freshStart)
    {
        // Nothing was processed yet, so there is nothing to fade from.
        wetAmount = 0.0f;
        bypassed = true;
        freshStart = false;
    }
    else if (! bypassed && wetAmount > 0.0f)
    {
        render (buffer, 0.0f);
        bypassed = wetAmount <= 0.0f;
        feedScope (buffer);
        applyListen (buffer, dsp::Listen::stereo);
        return;
    }

    passThrough (buffer);
    feedScope (buffer);
    // The bypassed output is the input itself: LISTEN fades out with the rest.
    applyListen (buffer, dsp::Listen::stereo);
}

void QuillowProcessor::applyListen (juce::AudioBuffer<float>& buffer, dsp::Listen target) noexcept
{
    if (buffer.getNumChannels() >= 2)
        listenMix.process (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples(), target);
}

void QuillowProcessor::copyMonoInputToRight (juce::AudioBuffer<float>& buffer) const noexcept
{
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() >= 2 && buffer.getNumSamples() > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
}

void QuillowProcessor::render (juce::AudioBuffer<float>& buffer, float targetWet) noexcept
{
    if (! buffer.hasBeenCleared())
        copyMonoInputToRight (buffer);

    // Only layouts with a stereo output are accepted; anything else is a broken host.
    if (buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);
    float blockPeak = 0.0f;

    for (int start = 0; start < numSamples; start += subBlockSize)
    {
        const int count = std::min (subBlockSize, numSamples - start);
        float* blockLeft = left + start;
        float* blockRight = right + start;

        // Every parameter, mix and output included, is read per sub-block.
        followParameters();
        followTarget (mixSmoothed, raw.mix->load (std::memory_order_relaxed));
        followTarget (gainSmoothed, outputGain());

        wide.process (blockLeft, blockRight, processedLeft.data(), processedRight.data(), count);
        dsp::outputPass::Sums sums;
        blockPeak = std::max (blockPeak, mixInto (blockLeft, blockRight, count, targetWet, sums));
        outputAverages.add (sums, count);
    }

    // A NaN or infinity anywhere makes L*R, and so its average, non-finite for
    // the rest of the block; silence the block and start the engine over so
    // the next block is clean.
    if (! std::isfinite (outputAverages.avgLR))
    {
        wide.set (readParams());
        wide.reset();
        buffer.clear();
        wetAmount = targetWet;
        blockPeak = 0.0f;
        outputAverages.clear();
    }

    publishMeters (blockPeak, numSamples);
}

// out = gain * (dry + mix * (processed - dry)), then the bypass fade towards
// the untouched input, without the output gain. Once mix and gain stand still
// and no fade runs they are constants of the loop. Returns the peak and the
// meters' sums of the result.
float QuillowProcessor::mixInto (float* left, float* right, int count, float targetWet, dsp::outputPass::Sums& sums) noexcept
{
    const float* weights = outputAverages.weightsFor (count);

    // The short path requires both smoothers at rest and the fade at 1 with no new target;
    // otherwise each sample needs its own factors.
    if (! mixSmoothed.isSmoothing() && ! gainSmoothed.isSmoothing() && juce::exactlyEqual (wetAmount, 1.0f)
        && juce::exactlyEqual (targetWet, 1.0f))
    {
        const dsp::outputPass::Settled settled { mixSmoothed.getTargetValue(), gainSmoothed.getTargetValue() };
        return dsp::outputPass::mix (left, right, processedLeft.data(), processedRight.data(), count, settled, weights, sums);
    }

    for (int i = 0; i < count; ++i)
    {
        const float dryLeft = left[i];
        const float dryRight = right[i];
        const float mix = mixSmoothed.getNextValue();
        const float gain = gainSmoothed.getNextValue();
        // The level is stored back at each sample, so the fade carries on across sub-blocks and
        // host blocks.
        const float wet = wetAmount = stepTowards (wetAmount, targetWet, wetStep);

        float outLeft = gain * (dryLeft + mix * (processedLeft[(size_t) i] - dryLeft));
        float outRight = gain * (dryRight + mix * (processedRight[(size_t) i] - dryRight));
        if (wet < 1.0f)
        {
            // With wet at 0.25, a dry sample of 0.4 and a result of 0.8 give 0.4 + 0.25 * 0.4 =
            // 0.5.
            outLeft = dryLeft + wet * (outLeft - dryLeft);
            outRight = dryRight + wet * (outRight - dryRight);
        }
        left[i] = outLeft;
        right[i] = outRight;
    }
    // Measured after the loop, so peak and sums describe the samples as finally written, fade
    // included.
    return dsp::outputPass::measure (left, right, count, weights, sums);
}

void QuillowProcessor::passThrough (juce::AudioBuffer<float>& buffer) noexcept
{
    copyMonoInputToRight (buffer);

    // The delay lines keep running so an un-bypass starts from recent audio.
    if (buffer.getNumChannels() > 0)
    {
        const float* left = buffer.getReadPointer (0);
        const float* right = buffer.getReadPointer (std::min (1, buffer.getNumChannels() - 1));
        float sideSum = 0.0f;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            wide.writeDry (left[i], right[i]);
            sideSum += left[i] - right[i];
        }

        if (! std::isfinite (sideSum))
            wide.reset();
    }

    bypassed = true;
    outputMeters.publishBypassed();
    stamp (buffer.getNumSamples());
}

//==============================================================================
void QuillowProcessor::publishMeters (float blockPeak, int numSamples) noexcept
{
    const float power = outputAverages.power();
    outputMeters.publish (blockPeak, outputAverages.avgLR, power);
    stamp (numSamples);
}

// The display only asks whether blocks still come, so the clock, which costs
// as much as a small block's other bookkeeping, is read every 10 ms of audio.
void QuillowProcessor::stamp (int numSamples) noexcept
{
    samplesToStamp -= numSamples;
    if (samplesToStamp > 0)
        return;
    samplesToStamp = samplesPerStamp;
    outputMeters.stamp (juce::Time::getMillisecondCounter());
}

void QuillowProcessor::feedScope (const juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() >= 2)
        scope.push (buffer.getReadPointer (0), buffer.getReadPointer (1), buffer.getNumSamples());
}

void QuillowProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    projectState.save (destData);
}

void QuillowProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A restored project opens in stereo; the fade takes the audio there.
    listen.set (dsp::Listen::stereo);
    projectState.restore (data, sizeInBytes);
}

void QuillowProcessor::applyRestoredUi()
{
    // Calls the handler directly, so the work is done before this returns.
    projectState.handleAsyncUpdate();
}

//==============================================================================
juce::AudioProcessorEditor* QuillowProcessor::createEditor()
{
    // The caller takes ownership of the editor and deletes it.
    return new QuillowEditor (*this);
}
} // namespace quillow

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The plug-in wrapper calls this for each new instance and owns the result.
    return new quillow::QuillowProcessor();
}
