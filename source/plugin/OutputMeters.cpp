#include "plugin/OutputMeters.h"

#include <cmath>

namespace quillow
{
void OutputMeters::clear() noexcept
{
    peak.store (0.0f, std::memory_order_release);
    correlationTerms.store (0, std::memory_order_release);
}

// Too little signal to judge reads as fully correlated.
MeterReading OutputMeters::latest() const noexcept
{
    const auto terms = correlationTerms.load (std::memory_order_acquire);
    const float averageLR = std::bit_cast<float> ((std::uint32_t) terms);
    const float power = std::bit_cast<float> ((std::uint32_t) (terms >> 32));
    return { peak.load (std::memory_order_acquire), power > 1.0e-12f ? averageLR / std::sqrt (power) : 1.0f };
}

MeterReading OutputMeters::read (std::uint32_t nowMs) const noexcept
{
    // Signed: a block stamped after the caller read its clock is fresh, and
    // the counter's wrap-around still cancels out.
    const auto sinceLastBlock = static_cast<std::int32_t> (nowMs - stampMs());

    if (sinceLastBlock > static_cast<std::int32_t> (staleAfterMs))
        return { 0.0f, 1.0f };

    return latest();
}
} // namespace quillow
