/*
 * Runs the processor through parameter, mode, bypass and reset changes and expects no heap
 * allocation and no lock inside the process calls. Input is generated and parameters are written
 * outside the counted scope, so only the processing is charged. Two further tests provoke known
 * allocations and locks, because a counter that saw nothing would let the first test pass for
 * free.
 */
#include "EngineHarness.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <mutex>

using namespace quillow;

using namespace engine_test;

// With the vectorscope closed and open.
class AudioThread : public ::testing::TestWithParam<bool>
{
};

INSTANTIATE_TEST_SUITE_P (Scope, AudioThread, ::testing::Values (false, true),
                          [] (const auto& test) { return test.param ? "open" : "closed"; });

TEST_P (AudioThread, AllocatesAndLocksNothingAcrossParameterModeAndBypassChanges)
{
    // Construction and prepareToPlay run before the first counter exists, so they may allocate;
    // only the process calls are held to zero.
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    if (GetParam())
        processor.scope.watch();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    auto signal = noise (11);
    int position = 0;
    long allocations = 0, locks = 0;

    // signal and position are captured by reference, so the end of the test can swap in another
    // signal and start it again from sample 0.
    auto processOneBlock = [&] (bool hostBypass) {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto [l, r] = signal (position++);
            buffer.setSample (0, i, l);
            buffer.setSample (1, i, r);
        }

        // The counters start after the input is made and are read right after the call, so the
        // test's own work stays out of the totals.
        const testsupport::AllocationCounter counter;
        const testsupport::LockCounter lockCalls;
        if (hostBypass)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);
        allocations += counter.count();
        locks += lockCalls.count();
    };

    // Parameter writes happen on the message thread, outside the count.
    const struct
    {
        // The steps run in order on one processor, each from the state the last one left: wideMode
        // is 1 when chorusType becomes 2, and 4 when haasSide changes.
        const char* id;
        float value;
        bool hostBypass;
    } steps[] = {
        { paramId::wide, 1.0f, false },
        { paramId::wideMode, 0.0f, false },
        { paramId::monoSafe, 0.0f, false },
        { paramId::wideMode, 1.0f, false },
        { paramId::chorusType, 2.0f, false },
        { paramId::wideMode, 2.0f, false },
        { paramId::tilt, -0.6f, false },
        { paramId::monoBass, 0.0f, false },
        { paramId::monoBass, 1800.0f, false },
        { paramId::monoBass, 19800.0f, false },
        { paramId::wideMode, 4.0f, false },
        { paramId::haasSide, 1.0f, false },
        { paramId::wideSafe, 0.0f, false },
        { paramId::mix, 0.4f, true },
        { paramId::out, -8.0f, true },
        { paramId::wide, 0.0f, false },
        { paramId::wideMode, 3.0f, false },
        { paramId::wide, 0.7f, false },
    };

    for (const auto& step : steps)
    {
        setParam (processor, step.id, step.value);
        // Four blocks are 2048 samples, about 43 ms, so both the change itself and the settled
        // state after it are counted.
        for (int block = 0; block < 4; ++block)
            processOneBlock (step.hostBypass);
    }

    processor.reset();
    processOneBlock (true);
    processOneBlock (false);

    // One NaN at sample 17 of the left channel: handling it must not allocate or lock either. The
    // index picks the sample, so position has to go back to 0.
    signal = [] (int n) { return std::pair { n == 17 ? std::numeric_limits<float>::quiet_NaN() : 0.1f, 0.0f }; };
    position = 0;
    processOneBlock (false);

    EXPECT_EQ (allocations, 0);
    if (testsupport::LockCounter::counts)
    {
        EXPECT_EQ (locks, 0);
    }
    dsp::ScopeRing::Frame newest;
    // Shows that the two instances really differ; if watch() did nothing, the open run would only
    // repeat the closed one.
    EXPECT_EQ (processor.scope.read (0, &newest, 1).count, GetParam() ? 1 : 0) << "the scope is fed only while open";
}

namespace
{
// Where the blocks go, so the compiler cannot leave out allocations nothing reads.
const void* volatile kept = nullptr;
} // namespace

// The counts are running totals. The buffer may allocate more than once, so the first is a lower
// bound; each later step must add exactly one.
TEST (AudioThreadCounters, SeeAllocations)
{
    long counted[3] = {};
    {
        const testsupport::AllocationCounter counter;
        juce::AudioBuffer<float> buffer (2, 64); // malloc underneath
        kept = buffer.getReadPointer (0);
        counted[0] = counter.count();
        std::vector<float> samples (100); // operator new
        kept = samples.data();
        counted[1] = counter.count();
        // An alignment of 64 is above what plain operator new usually guarantees, so make_unique
        // goes through the aligned overload.
        struct alignas (64) Line
        {
            float samples[16];
        };
        const auto line = std::make_unique<Line>(); // aligned operator new
        kept = line.get();
        counted[2] = counter.count();
    }
    EXPECT_GE (counted[0], 1);
    EXPECT_EQ (counted[1], counted[0] + 1);
    EXPECT_EQ (counted[2], counted[1] + 1);
}

// Two locks taken once each must count as two, so unlocking adds nothing.
TEST (AudioThreadCounters, SeeLocks)
{
    if (! testsupport::LockCounter::counts)
        GTEST_SKIP() << "this build's thread sanitizer owns the lock functions";
    juce::CriticalSection section;
    std::mutex mutex;
    const testsupport::LockCounter locks;
    {
        const juce::ScopedLock hold (section);
    }
    {
        const std::scoped_lock hold (mutex);
    }
    EXPECT_EQ (locks.count(), 2);
}
