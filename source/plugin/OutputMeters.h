#pragma once

#include "screen/ProcessorLink.h"

#include <atomic>
#include <bit>
#include <cstdint>

namespace quillow
{
// The output meters the display reads: written by the audio thread once a
// block, one atomic word each, and stamped on the millisecond counter often
// enough that a reader can tell when the host stopped calling. Each word
// stands alone, so release stores will do: a sequentially consistent store
// is a locked exchange, which stalls every block. The correlation is
// published as the terms it comes from, L*R's average and the product of
// L*L's and R*R's, in one word; the reader works it out, so the square root
// and the division stay off the audio thread.
class OutputMeters
{
public:
    static constexpr std::uint32_t staleAfterMs = 400;

    // The block's peak and the correlation's terms; power = 1 publishes
    // averageLR as the correlation itself.
    void publish (float blockPeak, float averageLR, float power) noexcept
    {
        correlationTerms.store (pack (averageLR, power), std::memory_order_release);
        peak.store (blockPeak, std::memory_order_release);
    }
    // A bypassed block: no level, the correlation as it was.
    void publishBypassed() noexcept { peak.store (0.0f, std::memory_order_release); }
    void stamp (std::uint32_t nowMs) noexcept { lastBlockMs.store (nowMs, std::memory_order_release); }
    // No level and full correlation, with the stamp kept.
    void clear() noexcept;

    // The last published reading, however old.
    MeterReading latest() const noexcept;
    std::uint32_t stampMs() const noexcept { return lastBlockMs.load (std::memory_order_acquire); }

    // What the display shows at millisecond counter nowMs: nothing once the
    // last block is more than staleAfterMs old.
    MeterReading read (std::uint32_t nowMs) const noexcept;

private:
    static std::uint64_t pack (float averageLR, float power) noexcept
    {
        return std::bit_cast<std::uint32_t> (averageLR) | ((std::uint64_t) std::bit_cast<std::uint32_t> (power) << 32);
    }

    std::atomic<float> peak { 0.0f };
    std::atomic<std::uint64_t> correlationTerms { 0 }; // no power: full correlation
    std::atomic<std::uint32_t> lastBlockMs { 0 };
    static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
};
} // namespace quillow
