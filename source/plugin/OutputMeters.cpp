#include "plugin/OutputMeters.h"

namespace quillow
{
void OutputMeters::clear() noexcept
{
    peak.store (0.0f, std::memory_order_release);
    correlation.store (1.0f, std::memory_order_release);
}

MeterReading OutputMeters::latest() const noexcept
{
    return { peak.load (std::memory_order_acquire), correlation.load (std::memory_order_acquire) };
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
