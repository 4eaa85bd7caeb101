// The phaser's sweep phase, moved on many samples at once, against the same
// steps taken one by one.

#include "dsp/PhaserStage.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

using namespace quillow;

namespace
{
float stepByStep (float phase, float inc, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        phase += inc;
        if (phase >= 1.0f)
            phase -= 1.0f;
    }
    return phase;
}

// Every phase the sweep passes from `from` on for `steps` samples, each
// moved on by the counts the phaser uses (to an update, between updates, to
// a chunk's end).
void expectSameAlongTheSweep (float inc, float from, int steps)
{
    float phase = from;
    for (int step = 0; step < steps; ++step)
    {
        for (int samples : { 1, 3, 16, 47, 64 })
            ASSERT_EQ (std::bit_cast<uint32_t> (dsp::PhaserStage::advancePhase (phase, inc, samples)),
                       std::bit_cast<uint32_t> (stepByStep (phase, inc, samples)))
                << "inc " << inc << ", phase " << phase << ", " << samples << " samples";
        phase = stepByStep (phase, inc, 1);
    }
}
} // namespace

// Two turns from 0, through every octave and the wrap.
TEST (PhaserPhase, SameAsStepByStepAtEverySampleRate)
{
    for (double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const float inc = 0.18f * (float) (1.0 / sampleRate);
        expectSameAlongTheSweep (inc, 0.0f, (int) (2 * sampleRate / 0.18));
    }
}

// An increment halfway between two multiples of an octave's spacing rounds
// by the phase's last bit there, so the steps from an odd phase differ.
TEST (PhaserPhase, SameAsStepByStepWhereTheRoundingTies)
{
    for (int octave : { 1, 2, 5 })
        for (float multiples : { 0.5f, 2.5f, 37.5f })
        {
            const float spacing = std::ldexp (1.0f, -23 - octave);
            for (int k = 0; k < 1000; ++k)
                expectSameAlongTheSweep (multiples * spacing, std::ldexp (1.0f, -octave) + (float) k * spacing, 1);
        }
}
