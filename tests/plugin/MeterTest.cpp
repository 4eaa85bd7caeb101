/*
 * Compares the peak and correlation readings with the output the host receives. Tests that play
 * audio first make the processor pass its input through, so the right reading is known or can be
 * computed from the recorded output. The others deal with time: a reading holds for staleAfterMs
 * after its last stamp, even across a counter wrap, and small blocks must keep it fresh. With
 * nothing to show, the meters read peak 0 and correlation 1.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace quillow;

using namespace engine_test;

namespace
{
// Width 0 with the low cut off passes the input through, so the meters see
// exactly the material fed in.
void passThroughSettings (QuillowProcessor& processor)
{
    setParam (processor, paramId::wide, 0.0f);
    setParam (processor, paramId::monoBass, 0.0f);
    processor.prepareToPlay (sampleRate, blockSize);
}

// Both channels are one sine scaled, so the correlation is known beforehand: 1 for gains of the
// same sign, -1 for opposite signs.
Signal stereoOf (float leftGain, float rightGain)
{
    return [source = sine (220.0f, 0.5f), leftGain, rightGain] (int n) {
        const float x = source (n).first;
        return std::pair { leftGain * x, rightGain * x };
    };
}

// OUTPUT moves between two levels every 1000 samples, so its ramps come and go.
void glideOutput (QuillowProcessor& processor, int done)
{
    // Samples 0 to 999 get 0 dB, 1000 to 1999 get -6 dB, and so on. It is called once per block,
    // so with blocks of 512 the first change comes at sample 1024.
    setParam (processor, paramId::out, (done / 1000) % 2 == 0 ? 0.0f : -6.0f);
}
} // namespace

TEST (Meters, CorrelationFollowsTheOutput)
{
    // low and high bound the reading, with a little room above 1 for rounding. A silent right
    // channel makes the formula 0 / 0, for which the meter must give exactly 1.
    const struct
    {
        const char* name;
        float leftGain, rightGain;
        float low, high;
    } cases[] = {
        { "identical", 1.0f, 1.0f, 0.99f, 1.0001f },
        { "opposite", 1.0f, -1.0f, -1.0001f, -0.99f },
        { "right silent", 1.0f, 0.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        QuillowProcessor processor;
        passThroughSettings (processor);
        Player (processor, stereoOf (c.leftGain, c.rightGain)).play ((int) sampleRate);

        const float correlation = processor.meters().latest().correlation;
        EXPECT_GE (correlation, c.low) << c.name;
        EXPECT_LE (correlation, c.high) << c.name;
    }
}

// The averages are taken a run of samples at a time; whatever the host's
// block size, with OUTPUT standing still or gliding, they must be the
// one-pole averages of every output sample.
TEST (Meters, CorrelationIsTheRunningAverageOfEveryOutputSample)
{
    for (const bool gliding : { false, true })
        for (const int hostBlock : { 1, 37, 512 })
        {
            QuillowProcessor processor;
            passThroughSettings (processor);
            Player player (processor, noise (3));

            // The coefficient for a time constant of 300 ms: exp (-1 / 14400), about 0.99993,
            // rounded to float before the double arithmetic uses it.
            const double c = (float) std::exp (-1.0 / (300.0 * sampleRate * 0.001));
            double lr = 0.0, ll = 0.0, rr = 0.0;
            for (int done = 0; done < (int) (0.5 * sampleRate); done += hostBlock)
            {
                if (gliding)
                    glideOutput (processor, done);
                // No host block here exceeds blockSize, so each play is exactly one process call.
                const auto out = player.play (hostBlock).second;
                for (int i = 0; i < out.size(); ++i)
                {
                    const double l = out.left[(size_t) i], r = out.right[(size_t) i];
                    // The same as c * lr + (1 - c) * l * r.
                    lr = l * r + (lr - l * r) * c;
                    ll = l * l + (ll - l * l) * c;
                    rr = r * r + (rr - r * r) * c;
                }
            }

            // All three averages start at zero and weight the samples alike, so the slow rise at
            // the start cancels in the ratio.
            EXPECT_NEAR (processor.meters().latest().correlation, lr / std::sqrt (ll * rr), 1.0e-5) << hostBlock << (gliding ? " gliding" : "");
        }
}

TEST (Meters, CorrelationHoldsThroughSilenceUntilTooLittleIsLeft)
{
    QuillowProcessor processor;
    passThroughSettings (processor);
    Player (processor, stereoOf (1.0f, -1.0f)).play ((int) sampleRate);

    Player silence (processor, [] (int) { return std::pair { 0.0f, 0.0f }; });
    // Half a second shrinks all three averages by the same exp (-0.5 / 0.3), about 0.19, so the
    // ratio stays near -1 while the peak falls at once.
    silence.play ((int) (0.5 * sampleRate));
    EXPECT_LT (processor.meters().latest().correlation, -0.99f);
    EXPECT_EQ (processor.meters().latest().peak, 0.0f);

    // 4.5 s of silence in all is 15 time constants, leaving about 3e-7 of the averages; by then
    // the meter must have returned to 1.
    silence.play ((int) (4.0 * sampleRate));
    EXPECT_EQ (processor.meters().latest().correlation, 1.0f);
}

TEST (Meters, PeakIsTheLargestSampleOfTheLastBlock)
{
    QuillowProcessor processor;
    passThroughSettings (processor);
    Player player (processor, noise (8));

    const auto out = player.play (blockSize).second;
    EXPECT_EQ (processor.meters().latest().peak, peakOf (out));

    setParam (processor, paramId::out, -6.0f);
    // 37 samples last under 1 ms and make a single block, so peakOf covers the same samples as the
    // meter.
    const auto gliding = player.play (37).second;
    EXPECT_EQ (processor.meters().latest().peak, peakOf (gliding)) << "while OUTPUT glides";

    // Four blocks last about 43 ms, longer than the fade, so the last one is bypassed throughout.
    player.play (4 * blockSize, true); // fades out, then passes through
    EXPECT_EQ (processor.meters().latest().peak, 0.0f) << "bypassed blocks show no level";
}

TEST (Meters, ReadingsGoStaleWhenTheHostStopsCalling)
{
    QuillowProcessor processor;
    passThroughSettings (processor);
    Player (processor, stereoOf (1.0f, 0.5f)).play (blockSize);

    const auto last = processor.meters().stampMs();
    EXPECT_NE (last, 0u);

    // An age of exactly staleAfterMs is still fresh and one millisecond more is stale. Passing the
    // time in tests that edge without waiting.
    const auto fresh = processor.readMeters (last + OutputMeters::staleAfterMs);
    EXPECT_GT (fresh.peak, 0.1f);

    const auto stale = processor.readMeters (last + OutputMeters::staleAfterMs + 1);
    EXPECT_EQ (stale.peak, 0.0f);
    EXPECT_EQ (stale.correlation, 1.0f);

    // The audio thread may stamp a block just after the reader took the time.
    EXPECT_GT (processor.readMeters (last - 1).peak, 0.1f);
}

TEST (Meters, StalenessSurvivesTheCounterWrappingAround)
{
    OutputMeters meters;
    meters.publish (0.5f, 0.2f, 1.0f);
    // 256 ms before the 32-bit counter wraps. In unsigned arithmetic 0x10 is then 272 ms later and
    // 0xfffffff0 is 240 ms later, while a plain comparison would put 0x10 long before the stamp.
    meters.stamp (0xffffff00u);
    for (const std::uint32_t nowMs : { 0x10u, 0xfffffff0u })
        EXPECT_EQ (meters.read (nowMs).peak, 0.5f) << nowMs;
    // 272 ms counted as fresh, so staleAfterMs is at least that and this sum wraps past zero as
    // well.
    EXPECT_EQ (meters.read (0xffffff00u + OutputMeters::staleAfterMs + 1).peak, 0.0f);
}

// The clock is not read every block, but small blocks still keep the
// readings fresh.
TEST (Meters, SmallBlocksKeepTheReadingsFresh)
{
    QuillowProcessor processor;
    passThroughSettings (processor);
    juce::AudioBuffer<float> block (2, 16);
    juce::MidiBuffer midi;
    for (bool hostBypass : { false, true })
    {
        // Once the counter has moved past the last stamp, 20 ms of audio in
        // small blocks must stamp again.
        const auto before = processor.meters().stampMs();
        // A stamp within the same millisecond would equal the old one and could not be told from a
        // missing one.
        while (juce::Time::getMillisecondCounter() == before)
            std::this_thread::yield();
        // 960 samples in sixty blocks of 16, each a third of a millisecond long.
        for (int done = 0; done < (int) sampleRate / 50; done += block.getNumSamples())
        {
            // Silent input will do, as stamping must not depend on the level.
            block.clear();
            if (hostBypass)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
        }
        EXPECT_NE (processor.meters().stampMs(), before) << (hostBypass ? "bypassed" : "playing");
    }
}

TEST (Meters, ResetAndReleaseClearTheReadings)
{
    QuillowProcessor processor;
    passThroughSettings (processor);
    // Brings the correlation close to -1 first, so that the 1 read afterwards can only come from
    // clearing.
    Player (processor, stereoOf (1.0f, -1.0f)).play ((int) sampleRate);

    processor.releaseResources();
    EXPECT_EQ (processor.meters().latest().peak, 0.0f);
    EXPECT_EQ (processor.meters().latest().correlation, 1.0f);
}
