#include "EngineHarness.h"
#include "dsp/ScopeRing.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace quillow;

using namespace engine_test;

namespace
{
using Frames = std::vector<dsp::ScopeRing::Frame>;

// Pushes frames whose left channel counts up from `first` and whose right is its negative.
void pushCounting (dsp::ScopeRing& ring, int first, int count)
{
    std::vector<float> left ((size_t) count), right ((size_t) count);
    for (int i = 0; i < count; ++i)
    {
        left[(size_t) i] = (float) (first + i);
        right[(size_t) i] = -(float) (first + i);
    }
    ring.push (left.data(), right.data(), count);
}

std::vector<float> leftOf (const Frames& frames, int count)
{
    std::vector<float> left;
    for (int i = 0; i < count; ++i)
        left.push_back (frames[(size_t) i].left);
    return left;
}
} // namespace

TEST (ScopeRing, KeepsOnlyWatchedFramesAndReadsTheNewestInOrder)
{
    dsp::ScopeRing ring;
    Frames out (dsp::ScopeRing::capacity);

    pushCounting (ring, 0, 100); // nobody watching: dropped
    EXPECT_EQ (ring.read (0, out.data(), 50).count, 0);

    ring.watch();
    pushCounting (ring, 1000, 3);
    auto got = ring.read (0, out.data(), 50);
    EXPECT_EQ (leftOf (out, got.count), (std::vector<float> { 1000, 1001, 1002 }));
    EXPECT_EQ (out[0].right, -1000.0f);

    // Reading on from the last position sees only what is new, capped to the newest.
    pushCounting (ring, 2000, 5);
    got = ring.read (got.next, out.data(), 2);
    EXPECT_EQ (leftOf (out, got.count), (std::vector<float> { 2003, 2004 }));
    EXPECT_EQ (ring.read (got.next, out.data(), 50).count, 0);

    // A block longer than the ring leaves its last `capacity` frames.
    pushCounting (ring, 0, dsp::ScopeRing::capacity + 300);
    got = ring.read (0, out.data(), dsp::ScopeRing::capacity * 2);
    ASSERT_EQ (got.count, dsp::ScopeRing::capacity);
    EXPECT_EQ (out.front().left, 300.0f);
    EXPECT_EQ (out.back().left, (float) (dsp::ScopeRing::capacity + 299));

    // Closed and opened again: what was written before the reopening is stale.
    ring.unwatch();
    pushCounting (ring, 0, 10);
    ring.watch();
    EXPECT_EQ (ring.read (0, out.data(), 50).count, 0);
    pushCounting (ring, 5000, 2);
    got = ring.read (0, out.data(), 50);
    EXPECT_EQ (leftOf (out, got.count), (std::vector<float> { 5000, 5001 }));
}

// Most instances never show the scope, so a ring holds no slots until the
// first watch makes them, once.
TEST (ScopeRing, MakesItsSlotsOnlyWhenFirstWatched)
{
    std::optional<dsp::ScopeRing> ring;
    Frames out (16);
    {
        const testsupport::AllocationCounter counter;
        ring.emplace();
        EXPECT_EQ (counter.count(), 0);
    }
    pushCounting (*ring, 0, 16);
    EXPECT_EQ (ring->read (0, out.data(), 16).count, 0);

    const testsupport::AllocationCounter counter;
    ring->watch();
    ring->unwatch();
    ring->watch();
    EXPECT_EQ (counter.count(), 1);
}

// The writer runs flat out in blocks of varying size while a reader copies the
// whole ring over and over: every read must be a run of consecutive frames
// with matching channels, however often the writer overtakes it.
TEST (ScopeRing, NeverTearsUnderAConcurrentWriter)
{
    dsp::ScopeRing ring;
    ring.watch();

    constexpr int wrap = 1 << 24; // floats count exactly up to here
    std::atomic<bool> stop { false };
    std::thread writer ([&] {
        std::vector<float> left (700), right (700);
        int counter = 0;
        for (int block = 1; ! stop.load (std::memory_order_relaxed); ++block)
        {
            const int count = 1 + (block * 37) % 700;
            for (int i = 0; i < count; ++i, counter = (counter + 1) % wrap)
            {
                left[(size_t) i] = (float) counter;
                right[(size_t) i] = -(float) counter;
            }
            ring.push (left.data(), right.data(), count);
        }
    });

    Frames out (dsp::ScopeRing::capacity);
    while (ring.read (0, out.data(), 0).next < dsp::ScopeRing::capacity)
        std::this_thread::yield();

    // A count of reads, not a time: each read overlaps many of the writer's blocks.
    constexpr long reads = 2000;
    long framesChecked = 0, shortReads = 0, faults = 0;
    for (long read = 0; read < reads; ++read)
    {
        const auto got = ring.read (0, out.data(), dsp::ScopeRing::capacity);
        shortReads += got.count < dsp::ScopeRing::capacity;
        for (int i = 0; i < got.count; ++i)
        {
            const auto& f = out[(size_t) i];
            const bool consecutive = i == 0 || (int) f.left == ((int) out[(size_t) i - 1].left + 1) % wrap;
            faults += (int) f.right != -(int) f.left || ! consecutive;
        }
        framesChecked += got.count;
    }

    stop = true;
    writer.join();

    EXPECT_EQ (faults, 0);
    EXPECT_GT (framesChecked, reads);
    RecordProperty ("reads", (int) reads);
    RecordProperty ("overtakenReads", (int) shortReads);
}

TEST (ScopeRing, CarriesTheProcessorOutputWhileWatched)
{
    QuillowProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    setParam (processor, paramId::wide, 1.0f);
    processor.scope.watch();

    Player player (processor, noise (3));
    const auto processed = player.play (blockSize * 3).second;
    const auto bypassed = player.play (blockSize * 3, true).second;

    Frames out (dsp::ScopeRing::capacity);
    const auto got = processor.scope.read (0, out.data(), dsp::ScopeRing::capacity);
    ASSERT_EQ (got.count, blockSize * 6);
    for (int i = 0; i < got.count; ++i)
    {
        const auto& expected = i < blockSize * 3 ? processed : bypassed;
        const auto j = (size_t) (i % (blockSize * 3));
        ASSERT_EQ (out[(size_t) i].left, expected.left[j]) << i;
        ASSERT_EQ (out[(size_t) i].right, expected.right[j]) << i;
    }
}
