#pragma once

#include "OutputBound.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quillow
{
// The host's audio thread for one instance: blocks of random length (none
// too) and content, random automation of every parameter and the host's
// bypass, with every output sample checked to be finite and within what the
// parameters allow.
class AudioLoop
{
public:
    static constexpr int maxBlock = 4096;

    // What the outputs carry, told from the input under the plain setting.
    enum class Heard
    {
        unknown,
        stereo,
        mono,
        side
    };

    struct Figures
    {
        juce::int64 blocks = 0, emptyBlocks = 0, bypassedBlocks = 0, samples = 0, automations = 0, failures = 0;
        float worstSample = 0.0f, worstShareOfLimit = 0.0f;
        // The largest |out| / max (1, gain) seen in each mode, DOUBLE to HAAS.
        std::array<float, 5> worstFactorByMode {};
        std::string firstFailure, worstShareAt;
    };

    AudioLoop (juce::AudioPluginInstance&, juce::uint32 seed);
    ~AudioLoop();

    void start (double sampleRate);
    void stop();

    // The host re-prepares while one is held: the audio thread waits between blocks.
    class Pause
    {
    public:
        explicit Pause (AudioLoop&);
        ~Pause();

    private:
        AudioLoop& loop;
    };

    void setSampleRate (double rate);

    // Off: no automation and no bypass, so the plug-in's own values stand.
    void setAutomation (bool on) { automating = on; }

    // Wide 0, the low cut off and 0 dB out, unbypassed: the output is the
    // input, as LISTEN has it.
    void setPlainSetting (bool on) { plain = on; }
    Heard heard() const { return lastHeard.load(); }

    // Message thread: returns once `count` more blocks have been played.
    bool waitForBlocks (int count, double seconds = 5.0) const;

    juce::int64 blocksPlayed() const { return blocks.load(); }
    juce::int64 samplesPlayed() const { return samples.load(); }

    // Exact once stopped.
    Figures figures() const;

    bool usesBypassParameter() const { return bypassParameter != nullptr; }

private:
    void run();
    void playBlock();
    void automate();
    void fillInput (int numSamples);
    void check (int numSamples);
    void listenTo (int numSamples);
    void fail (const std::string& what);
    float hostGain() const;

    juce::AudioPluginInstance& plugin;
    std::vector<juce::AudioProcessorParameter*> automated;
    juce::AudioProcessorParameter* output = nullptr;
    juce::AudioProcessorParameter* mode = nullptr;
    juce::AudioProcessorParameter* wide = nullptr;
    juce::AudioProcessorParameter* lowPass = nullptr;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

    std::mt19937 random;
    juce::AudioBuffer<float> input { 2, maxBlock }, buffer { 2, maxBlock };
    juce::MidiBuffer midi;
    OutputBound bound;
    bool bypassed = false;
    int inputKind = 0;

    std::thread thread;
    std::atomic<bool> running { false }, automating { true }, plain { false };
    std::atomic<int> pauseRequests { 0 };
    std::mutex blockLock;
    std::atomic<Heard> lastHeard { Heard::unknown };
    std::atomic<juce::int64> blocks { 0 }, samples { 0 };
    Figures tally;
};
} // namespace quillow
