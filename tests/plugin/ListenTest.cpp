#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quillow;

using namespace engine_test;

namespace
{
// The output of a processor in `mode`, listened to as `listen`, after the switch's fade.
Stereo heard (int mode, dsp::Listen listen)
{
    QuillowProcessor processor;
    setParam (processor, paramId::wideMode, (float) mode);
    setParam (processor, paramId::wide, 0.8f);
    setParam (processor, paramId::mix, 0.7f);
    setParam (processor, paramId::out, -3.0f);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.listen.set (listen);

    Player player (processor, noise (4));
    player.play ((int) (0.05 * sampleRate));
    return player.play ((int) (0.1 * sampleRate)).second;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace

// MONO is the stereo output's (L + R) / 2 on both sides and SIDE its
// (L - R) / 2, after MIX and OUTPUT, in every mode.
TEST (Listen, MonoAndSideAreTheSumAndHalfDifferenceOfTheStereoOutput)
{
    for (int mode = 0; mode < 5; ++mode)
    {
        const auto stereo = heard (mode, dsp::Listen::stereo);
        std::vector<float> sum, difference;
        for (int i = 0; i < stereo.size(); ++i)
        {
            sum.push_back ((stereo.left[(size_t) i] + stereo.right[(size_t) i]) * 0.5f);
            difference.push_back ((stereo.left[(size_t) i] - stereo.right[(size_t) i]) * 0.5f);
        }
        ASSERT_GT (largestDifference (sum, difference), 0.01f) << "the side is not silent in mode " << mode;

        const auto mono = heard (mode, dsp::Listen::mono);
        EXPECT_LT (largestDifference (mono.left, sum), 1e-6f) << mode;
        EXPECT_LT (largestDifference (mono.right, sum), 1e-6f) << mode;

        const auto side = heard (mode, dsp::Listen::side);
        EXPECT_LT (largestDifference (side.left, difference), 1e-6f) << mode;
        EXPECT_LT (largestDifference (side.right, difference), 1e-6f) << mode;
    }
}

// LISTEN is no parameter and never saved: a state saved while listening to
// the side restores stereo, and the processor's own choice goes back to stereo.
TEST (Listen, IsNotSavedAndARestoredProjectPlaysStereo)
{
    QuillowProcessor processor;
    processor.listen.set (dsp::Listen::side);
    for (auto* p : processor.getParameters())
        EXPECT_FALSE (p->getName (64).containsIgnoreCase ("listen"));

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    EXPECT_FALSE (state.toString().containsIgnoreCase ("listen"));

    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.listen.get(), dsp::Listen::stereo);

    QuillowProcessor fresh;
    EXPECT_EQ (fresh.listen.get(), dsp::Listen::stereo);
}

// The meters judge the width, so they read the stereo output whatever is
// listened to; the host's bypass passes the input through untouched.
TEST (Listen, MetersReadTheStereoOutputAndBypassPassesTheInput)
{
    const auto correlationWhile = [] (dsp::Listen listen) {
        QuillowProcessor processor;
        setParam (processor, paramId::wide, 1.0f);
        processor.prepareToPlay (sampleRate, blockSize);
        processor.listen.set (listen);
        Player (processor, noise (6)).play ((int) (0.2 * sampleRate));
        return processor.meters().latest().correlation;
    };
    const auto stereo = correlationWhile (dsp::Listen::stereo);
    EXPECT_LT (stereo, 0.99f);
    EXPECT_FLOAT_EQ (correlationWhile (dsp::Listen::mono), stereo);
    EXPECT_FLOAT_EQ (correlationWhile (dsp::Listen::side), stereo);

    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    processor.listen.set (dsp::Listen::mono);
    Player player (processor, noise (7));
    player.play (blockSize, true); // bypassed from the first block
    const auto [in, out] = player.play ((int) (0.05 * sampleRate), true);
    EXPECT_EQ (out.left, in.left);
    EXPECT_EQ (out.right, in.right);
}
