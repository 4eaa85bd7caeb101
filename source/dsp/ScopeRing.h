#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <memory>

namespace quillow
{
namespace dsp
{
// The newest stereo output frames for the vectorscope, handed from the audio
// thread to the screen without locks. One writer (the audio thread) never
// waits; it writes nothing at all while no screen is watching. Readers copy
// and then check whether the writer overtook what they copied, dropping those
// frames rather than showing them torn.
class ScopeRing
{
public:
    struct Frame
    {
        float left = 0.0f, right = 0.0f;
    };

    // Frames kept: more than one screen frame's worth at 96 kHz and 15 frames a second.
    static constexpr int capacity = 8192;
    static_assert (std::has_single_bit ((unsigned) capacity));

    //==========================================================================
    // Message thread: a screen starts or stops showing the scope. Frames
    // written before the first watcher arrived are never read. The slots are
    // made by the first watch: most instances never show a scope, and a
    // session may hold hundreds of them.
    void watch()
    {
        if (storage == nullptr)
        {
            storage = std::make_unique<std::atomic<std::uint64_t>[]> ((size_t) capacity);
            slots.store (storage.get(), std::memory_order_release);
        }
        if (watchers.fetch_add (1) == 0)
            watchedFrom.store (written.load());
    }

    void unwatch() noexcept { watchers.fetch_sub (1); }

    bool watched() const noexcept { return watchers.load (std::memory_order_relaxed) > 0; }

    //==========================================================================
    // Audio thread: appends count frames. Only the last `capacity` frames of
    // a longer block are stored.
    void push (const float* left, const float* right, int count) noexcept
    {
        auto* const ring = slots.load (std::memory_order_acquire);
        if (count <= 0 || ! watched() || ring == nullptr)
            return;

        const auto start = written.load (std::memory_order_relaxed);
        const auto end = start + (std::uint64_t) count;

        // Announce the overwrite before doing it, so a reader can tell.
        claimed.store (end, std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);

        for (auto i = std::max (start, end - std::min (end, (std::uint64_t) capacity)); i < end; ++i)
        {
            const auto offset = (size_t) (i - start);
            ring[(size_t) i & mask].store (pack ({ left[offset], right[offset] }), std::memory_order_relaxed);
        }

        written.store (end, std::memory_order_release);
    }

    //==========================================================================
    // Any other thread: copies the newest frames written at or after position
    // `from`, at most maxFrames of them, oldest first. `next` is where the
    // following read continues; 0 reads the newest frames available.
    struct Read
    {
        std::uint64_t next = 0;
        int count = 0;
    };

    Read read (std::uint64_t from, Frame* out, int maxFrames) const noexcept
    {
        const auto end = written.load (std::memory_order_acquire);
        const auto* const ring = slots.load (std::memory_order_acquire);
        if (ring == nullptr)
            return { end, 0 };
        const auto wanted = (std::uint64_t) std::clamp (maxFrames, 0, capacity);
        const auto first = std::min (end, std::max ({ from, watchedFrom.load(), end - std::min (end, wanted) }));

        for (auto i = first; i < end; ++i)
            out[i - first] = unpack (ring[(size_t) i & mask].load (std::memory_order_relaxed));

        std::atomic_thread_fence (std::memory_order_acquire);
        const auto claimedNow = claimed.load (std::memory_order_relaxed);
        const auto intactFrom = std::max (first, claimedNow - std::min (claimedNow, (std::uint64_t) capacity));

        if (intactFrom >= end)
            return { end, 0 };

        if (intactFrom > first)
            std::copy (out + (intactFrom - first), out + (end - first), out);

        return { end, (int) (end - intactFrom) };
    }

private:
    static constexpr size_t mask = (size_t) capacity - 1;

    static std::uint64_t pack (Frame f) noexcept
    {
        return std::bit_cast<std::uint32_t> (f.left) | ((std::uint64_t) std::bit_cast<std::uint32_t> (f.right) << 32);
    }

    static Frame unpack (std::uint64_t v) noexcept
    {
        return { std::bit_cast<float> ((std::uint32_t) v), std::bit_cast<float> ((std::uint32_t) (v >> 32)) };
    }

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);

    // Made once on the message thread, freed with the ring.
    std::unique_ptr<std::atomic<std::uint64_t>[]> storage;
    std::atomic<std::atomic<std::uint64_t>*> slots { nullptr };
    std::atomic<std::uint64_t> written { 0 }, claimed { 0 }, watchedFrom { 0 };
    std::atomic<int> watchers { 0 };
};
} // namespace dsp
} // namespace quillow
