/*
 * Plays subnormal samples through each mode, once with denormals on and once with them off on the
 * calling thread.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace quillow;

using namespace engine_test;

// Subnormal input, read as zero while denormals are off, never reaches the
// output; afterwards the host's thread has its own setting back, whichever
// it was.
TEST (Denormals, OffWhileProcessingAndTheHostsSettingKept)
{
    // About 1.4e-42, far below the smallest normal float of about 1.2e-38, so flushing makes it
    // exactly zero.
    constexpr float subnormal = 1000.0f * std::numeric_limits<float>::denorm_min();

    for (const bool hostHasThemOff : { false, true })
        for (const int mode : { 0, 1, 2, 3, 4 })
        {
            QuillowProcessor processor;
            setParam (processor, paramId::wideMode, (float) mode);
            setParam (processor, paramId::monoSafe, 0.0f);
            processor.prepareToPlay (sampleRate, blockSize);

            // Stays in force until the end of the pass, beyond the check of the setting, then
            // gives the test thread its own setting back.
            std::optional<juce::ScopedNoDenormals> hostThread;
            if (hostHasThemOff)
                hostThread.emplace();

            // The right channel alternates, so the two channels differ.
            Player player (processor, [=] (int n) { return std::pair { subnormal, n % 2 == 0 ? -subnormal : 0.0f }; });
            const auto out = player.play (blockSize).second;

            EXPECT_EQ (juce::FloatVectorOperations::areDenormalsDisabled(), hostHasThemOff) << mode;
            for (int i = 0; i < out.size(); ++i)
            {
                ASSERT_EQ (out.left[(size_t) i], 0.0f) << mode << " at " << i;
                ASSERT_EQ (out.right[(size_t) i], 0.0f) << mode << " at " << i;
            }
        }
}
