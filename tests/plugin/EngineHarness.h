/*
 * Gives the plugin tests their signals, parameter access, block-by-block playback and
 * measurements. A Signal turns a sample index into a left and a right value; Player pulls it, runs
 * the processor in place and returns input and output for comparison. Changes made between two
 * play calls meet a signal that runs on from where it stopped. Player does not prepare the
 * processor, so callers run prepareToPlay first.
 */
#pragma once

#include "model/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "support/Noise.h"

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace quillow
{
// Drives the real processor with real buffers, block by block, the way a
// host does.
namespace engine_test
{
constexpr double sampleRate = 48000.0;
// play hands over blocks of at most this size, so prepareToPlay has to be told at least as much.
constexpr int blockSize = 512;

using Signal = std::function<std::pair<float, float> (int sampleIndex)>;

// plainValue is in the parameter's own units, such as -12 for out; convertTo0to1 maps it to the
// range hosts use. getParameter returns null for an unknown id, so id must exist.
inline void setParam (QuillowProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float getParam (QuillowProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Call it before prepareToPlay: JUCE expects the layout to change only while the processor is not
// playing.
inline void useMonoInput (QuillowProcessor& processor)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor.setBusesLayout (layout);
}

// The phase is worked out from n in double, not accumulated, so long runs do not drift. rightPhase
// is in radians; 0 gives identical channels.
inline Signal sine (float hz, float amplitude, float rightPhase = 0.0f)
{
    return [=] (int n) {
        const double phase = juce::MathConstants<double>::twoPi * hz * n / sampleRate;
        return std::pair { amplitude * (float) std::sin (phase), amplitude * (float) std::sin (phase + rightPhase) };
    };
}

// Deterministic wide-band stereo material with different left and right.
inline Signal noise (unsigned seed = 1)
{
    // Copies of the Signal share one generator and so draw from a single sequence. The index is
    // ignored: going back to sample 0 does not repeat the material, a new noise with the same seed
    // does.
    auto white = std::make_shared<testsupport::WhiteNoise> (seed);
    return [white] (int) {
        const float common = 0.5f * white->next();
        return std::pair { common + 0.15f * white->next(), 0.7f * common + 0.2f * white->next() };
    };
}

// What went in or came out, one vector per channel.
struct Stereo
{
    std::vector<float> left, right;
    int size() const { return (int) left.size(); }
};

// Keeps a reference, so the processor must outlive it. Two players on one processor each count
// their own position.
class Player
{
public:
    explicit Player (QuillowProcessor& p, Signal s) : processor (p),
                                                      signal (std::move (s)) {}

    // Feeds the next numSamples of the signal in host-sized blocks; returns
    // what went in and what came out.
    std::pair<Stereo, Stereo> play (int numSamples, bool hostBypass = false)
    {
        Stereo in, out;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            // The last block may be short: 600 samples run as 512 and 88.
            const int count = std::min (blockSize, numSamples - done);
            juce::AudioBuffer<float> buffer (2, count);
            for (int i = 0; i < count; ++i)
            {
                const auto [l, r] = signal (position++);
                buffer.setSample (0, i, l);
                buffer.setSample (1, i, r);
                in.left.push_back (l);
                in.right.push_back (r);
            }

            run (buffer, hostBypass);

            for (int i = 0; i < count; ++i)
            {
                out.left.push_back (buffer.getSample (0, i));
                out.right.push_back (buffer.getSample (1, i));
            }
        }
        return { in, out };
    }

private:
    void run (juce::AudioBuffer<float>& buffer, bool hostBypass)
    {
        juce::MidiBuffer midi;
        if (hostBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
    }

    QuillowProcessor& processor;
    Signal signal;
    int position = 0;
};

// Gives 0 for fewer than two samples.
inline float largestStep (const std::vector<float>& x)
{
    float largest = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

inline float largestStep (const Stereo& s) { return std::max (largestStep (s.left), largestStep (s.right)); }

inline float peakOf (const Stereo& s)
{
    float peak = 0.0f;
    for (int i = 0; i < s.size(); ++i)
        peak = std::max ({ peak, std::abs (s.left[(size_t) i]), std::abs (s.right[(size_t) i]) });
    return peak;
}
} // namespace engine_test
} // namespace quillow
