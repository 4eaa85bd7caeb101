/*
 * Plays stereo blocks of random length and content through a hosted plug-in on a thread of its
 * own, and checks the output against a limit that follows the output gain. start() launches run(),
 * which repeats playBlock(): set the parameters, fill the input, process a copy of it, check the
 * result and count it. Other threads step in between blocks with a Pause and follow progress
 * through the block counter. One seeded generator makes the random choices, and results gather in
 * a tally.
 */
#include "AudioLoop.h"

#include <chrono>
#include <cmath>

namespace quillow
{
namespace
{
// The plug-in's own parameters, as the host names them.
const char* const kAutomated[] = { "Wide", "Mode", "Low Pass", "Chorus", "Safe",
                                   "Mono Safe", "Tilt", "Mix", "Output", "Haas Side" };

// Takes the first parameter whose name matches exactly, and gives null when none does.
juce::AudioProcessorParameter* named (juce::AudioPluginInstance& plugin, const char* name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (64) == name)
            return p;
    return nullptr;
}

// Indexed by inputKind, so the order must follow the cases in fillInput().
const char* const kInputs[] = { "noise", "square", "side alone", "one side", "silence" };

// The normalised value of 0 dB on the output's -24 to +12 dB travel.
constexpr float kUnityOutput = 24.0f / 36.0f;
} // namespace

// Names not found are left out of the automated list, which must not end up empty. check() reads
// the mode directly, and the plain setting writes wide, low pass and output directly, so the
// plug-in must have those four.
AudioLoop::AudioLoop (juce::AudioPluginInstance& p, juce::uint32 seed) : plugin (p),
                                                                         random (seed)
{
    for (const auto* name : kAutomated)
        if (auto* parameter = named (plugin, name))
            automated.push_back (parameter);
    output = named (plugin, "Output");
    mode = named (plugin, "Mode");
    wide = named (plugin, "Wide");
    lowPass = named (plugin, "Low Pass");
    bypassParameter = plugin.getBypassParameter();
}

AudioLoop::~AudioLoop() { stop(); }

void AudioLoop::start (double sampleRate)
{
    setSampleRate (sampleRate);
    // Set before the thread exists, as run() would otherwise return at once.
    running = true;
    thread = std::thread ([this] { run(); });
}

void AudioLoop::stop()
{
    // The loop ends after the block in progress. The joinable() test lets the destructor call this
    // again, or without a start.
    running = false;
    if (thread.joinable())
        thread.join();
}

AudioLoop::Pause::Pause (AudioLoop& l) : loop (l)
{
    // The request is counted before the lock is taken, so the loop backs off instead of taking the
    // lock again for block after block. A count, unlike a flag, lets several pauses overlap. The
    // constructor returns once the current block is done.
    ++loop.pauseRequests;
    loop.blockLock.lock();
}

AudioLoop::Pause::~Pause()
{
    loop.blockLock.unlock();
    --loop.pauseRequests;
}

// playBlock() uses the same bound, so a change while the loop runs belongs inside a Pause.
void AudioLoop::setSampleRate (double rate) { bound.setSampleRate (rate); }

bool AudioLoop::waitForBlocks (int count, double seconds) const
{
    // Counts from the moment of the call, so a block already under way is the first of them. A
    // caller that holds a Pause would only reach the deadline.
    const auto until = blocks.load() + count;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (blocks.load() < until)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

AudioLoop::Figures AudioLoop::figures() const
{
    auto f = tally;
    f.blocks = blocks.load();
    f.samples = samples.load();
    return f;
}

void AudioLoop::run()
{
    while (running)
    {
        if (pauseRequests.load() > 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
            continue;
        }
        const std::scoped_lock hold (blockLock);
        playBlock();
    }
}

float AudioLoop::hostGain() const
{
    // A value of 0 is -24 dB, 2/3 is 0 dB or a gain of 1, and 1 is +12 dB.
    return output != nullptr ? juce::Decibels::decibelsToGain (-24.0f + 36.0f * output->getValue()) : 1.0f;
}

void AudioLoop::playBlock()
{
    // A few empty blocks, the rest spread evenly over the octaves up to the largest.
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // A draw of 0.5 gives about the square root of maxBlock + 1, so half of the non-empty blocks
    // are shorter than that.
    const auto numSamples = unit (random) < 0.03f
                                ? 0
                                : juce::jlimit (1, maxBlock, (int) std::exp (unit (random) * std::log ((float) maxBlock + 1.0f)));

    if (plain)
    {
        wide->setValue (0.0f);
        lowPass->setValue (0.0f);
        output->setValue (kUnityOutput);
        bypassed = false;
    }
    else if (automating)
    {
        automate();
    }
    // Written for each block, so a value changed in between cannot drift from the flag.
    if (bypassParameter != nullptr)
        bypassParameter->setValue (bypassed ? 1.0f : 0.0f);

    fillInput (numSamples);
    for (int c = 0; c < 2; ++c)
        buffer.copyFrom (c, 0, input, c, 0, numSamples);
    // Refers to the memory of buffer at this block's length, so the plug-in's output is read from
    // buffer afterwards while input stays untouched.
    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);

    bound.see (hostGain(), samples.load());
    {
        // As the framework's player holds it: the hosting takes it to restore
        // a state that may not be restored during processing.
        const juce::ScopedLock callback (plugin.getCallbackLock());
        if (bypassed && bypassParameter == nullptr)
            plugin.processBlockBypassed (block, midi);
        else
            plugin.processBlock (block, midi);
    }
    // Noted a second time so that a gain changed during the block counts before check() asks for
    // the limit.
    bound.see (hostGain(), samples.load() + numSamples);

    check (numSamples);
    if (plain)
        listenTo (numSamples);

    tally.emptyBlocks += numSamples == 0 ? 1 : 0;
    tally.bypassedBlocks += bypassed ? 1 : 0;
    samples += numSamples;
    // Raised last, so a waiting thread sees a block only once it is checked and tallied. Until
    // then it is this block's number, from zero, as a failure prints it.
    ++blocks;
}

void AudioLoop::automate()
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    if (unit (random) < 0.003f)
        bypassed = ! bypassed;

    if (unit (random) > 0.3f)
        return;

    for (int n = 1 + (int) (unit (random) * 3.0f); --n >= 0;)
    {
        // With ten parameters a draw of 0.37 picks index 3. The remainder catches a draw that
        // rounds up to 1.
        auto* parameter = automated[(size_t) (unit (random) * (float) automated.size()) % automated.size()];
        // The ends of the travel a fifth of the time.
        const auto ends = unit (random) < 0.2f;
        parameter->setValue (ends ? std::round (unit (random)) : unit (random));
        ++tally.automations;
    }
}

void AudioLoop::fillInput (int numSamples)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f), signedUnit (-1.0f, 1.0f);
    // The plain setting needs unrelated noise: with silence or equal sides, listenTo() could not
    // tell stereo from mono.
    const auto kind = inputKind = plain ? 0 : (int) (unit (random) * 5.0f);
    const auto level = plain ? 0.5f : unit (random);
    const auto period = 2 + (int) (unit (random) * 400.0f);
    auto* left = input.getWritePointer (0);
    auto* right = input.getWritePointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        switch (kind)
        {
            case 0: // unrelated noise on each side
                left[i] = level * signedUnit (random);
                right[i] = level * signedUnit (random);
                break;
            case 1: // a full-scale square, the filters' hardest step
                left[i] = right[i] = (i / period) % 2 == 0 ? 1.0f : -1.0f;
                break;
            case 2: // the side alone, at full scale
                left[i] = signedUnit (random);
                right[i] = -left[i];
                break;
            case 3: // one side only
                left[i] = level * signedUnit (random);
                right[i] = 0.0f;
                break;
            default: // silence
                left[i] = right[i] = 0.0f;
                break;
        }
    }
}

void AudioLoop::check (int numSamples)
{
    const auto limit = bound.limit();
    // Held at 1 or more, so that a turned-down output does not inflate the factor.
    const auto gain = std::max (1.0f, limit / OutputBound::headroom);
    auto& worstFactor = tally.worstFactorByMode[(size_t) juce::jlimit (0, 4, juce::roundToInt (mode->getValue() * 4.0f))];
    for (int c = 0; c < 2; ++c)
    {
        const auto* out = buffer.getReadPointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto size = std::abs (out[i]);
            // A NaN compares false with any limit, hence the separate test. The tiny margin allows
            // for rounding. The first bad sample ends the check, so a block adds at most one
            // failure.
            if (! std::isfinite (out[i]) || size > limit * 1.000001f)
            {
                fail ("block " + std::to_string (blocks.load()) + ": sample " + std::to_string (out[i]) + " at "
                      + std::to_string (i) + " of " + std::to_string (numSamples) + ", limit " + std::to_string (limit));
                return;
            }
            tally.worstSample = std::max (tally.worstSample, size);
            if (size / limit > tally.worstShareOfLimit)
            {
                tally.worstShareOfLimit = size / limit;
                tally.worstShareAt = std::to_string (out[i]) + ", sample " + std::to_string (i) + " of "
                                     + std::to_string (numSamples) + ", limit " + std::to_string (limit) + ", mode "
                                     + std::to_string (juce::roundToInt (mode->getValue() * 4.0f)) + ", "
                                     + kInputs[inputKind] + (bypassed ? ", bypassed" : "");
            }
            worstFactor = std::max (worstFactor, size / gain);
        }
    }
}

// Under the plain setting the output is the input, its mono sum or its side.
void AudioLoop::listenTo (int numSamples)
{
    // Too few samples could match by chance, so the last verdict stands.
    if (numSamples < 32)
        return;

    float stereoError = 0.0f, monoError = 0.0f, sideError = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = input.getSample (0, i), r = input.getSample (1, i);
        const auto outL = buffer.getSample (0, i), outR = buffer.getSample (1, i);
        stereoError = std::max ({ stereoError, std::abs (outL - l), std::abs (outR - r) });
        monoError = std::max ({ monoError, std::abs (outL - (l + r) * 0.5f), std::abs (outR - (l + r) * 0.5f) });
        sideError = std::max ({ sideError, std::abs (outL - (l - r) * 0.5f), std::abs (outR - (l - r) * 0.5f) });
    }

    constexpr float tolerance = 1.0e-3f;
    // The largest error decides, so one stray sample rules a kind out. For input 0.4 and 0.2, mono
    // is 0.3 on both outputs and side is 0.1 on both.
    lastHeard = stereoError < tolerance ? Heard::stereo
                : monoError < tolerance ? Heard::mono
                : sideError < tolerance ? Heard::side
                                        : Heard::unknown;
}

void AudioLoop::fail (const std::string& what)
{
    // Later failures are counted, but only the first keeps its text.
    if (tally.failures++ == 0)
        tally.firstFailure = what;
}
} // namespace quillow
