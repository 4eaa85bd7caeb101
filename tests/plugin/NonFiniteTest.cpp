/*
 * Feeds one NaN or infinity into the left channel of a noise signal and checks that the processor
 * drops the damage instead of carrying it on. The first test runs while processing, over five
 * wideMode values; the second lets the bad sample pass during bypass and then resumes. Both rely
 * on Player continuing through the signal from one play call to the next, so the block counts
 * decide where the bad sample lands.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillow;

using namespace engine_test;

namespace
{
// Sample 100 of the fifth block, so four blocks played first stay clean.
constexpr int poisonedAt = 4 * blockSize + 100;

Signal poisoned (float poison)
{
    return [source = noise (6), poison] (int n) {
        auto pair = source (n);
        if (n == poisonedAt)
            pair.first = poison;
        return pair;
    };
}

bool allFinite (const Stereo& s)
{
    for (int i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.left[(size_t) i]) || ! std::isfinite (s.right[(size_t) i]))
            return false;
    return true;
}
} // namespace

TEST (NonFinite, PoisonedInputSilencesThatBlockOnly)
{
    const float poisons[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (const float poison : poisons)
        for (const int mode : { 0, 1, 2, 3, 4 })
        {
            // A new processor for each pairing, so nothing left by one poison can affect the next.
            QuillowProcessor processor;
            setParam (processor, paramId::wideMode, (float) mode);
            setParam (processor, paramId::monoSafe, 0.0f);
            processor.prepareToPlay (sampleRate, blockSize);

            Player player (processor, poisoned (poison));
            player.play (4 * blockSize);

            const auto silenced = player.play (blockSize).second;
            EXPECT_EQ (peakOf (silenced), 0.0f) << "mode " << mode << " poison " << poison;
            EXPECT_EQ (processor.meters().latest().peak, 0.0f);
            EXPECT_EQ (processor.meters().latest().correlation, 1.0f);

            const auto next = player.play (8 * blockSize).second;
            EXPECT_TRUE (allFinite (next)) << "mode " << mode << " poison " << poison;
            // Finite output alone would also pass if the processor stayed silent for good, so the
            // level must return too.
            EXPECT_GT (peakOf (next), 0.1f);
            EXPECT_TRUE (std::isfinite (processor.meters().latest().correlation));
        }
}

TEST (NonFinite, PoisonWhileBypassedDoesNotSurviveInTheDelayLines)
{
    QuillowProcessor processor;
    setParam (processor, paramId::wideMode, 0.0f); // reads the delay lines 10 to 20 ms back
    setParam (processor, paramId::monoSafe, 0.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    Player player (processor, poisoned (std::numeric_limits<float>::quiet_NaN()));
    // Blocks 0 and 1 are processed and 2 to 4 bypassed, which puts the bad sample in the last
    // bypassed block, just behind the next processed one.
    player.play (2 * blockSize);
    player.play (3 * blockSize, true); // fades out over two blocks, then passes the NaN through

    // Back in processing the Doubler reads where the NaN was written; the
    // first block must still be heard, not silenced by the guard.
    const auto first = player.play (blockSize).second;
    EXPECT_TRUE (allFinite (first));
    EXPECT_GT (peakOf (first), 0.1f);
    EXPECT_TRUE (allFinite (player.play (8 * blockSize).second));
}
