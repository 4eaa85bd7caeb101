#include "plugin/OutputMeters.h"

namespace quillow
{
void OutputMeters::publish (float blockPeak, float blockCorrelation) noexcept
{
    correlation.store (blockCorrelation);
    peak.store (blockPeak);
}

void OutputMeters::publishBypassed() noexcept
{
    peak.store (0.0f);
}

void OutputMeters::clear() noexcept
{
    peak.store (0.0f);
    correlation.store (1.0f);
}

MeterReading OutputMeters::latest() const noexcept
{
    return { peak.load(), correlation.load() };
}

MeterReading OutputMeters::read (std::uint32_t nowMs) const noexcept
{
    // Signed: a block stamped after the caller read its clock is fresh, and
    // the counter's wrap-around still cancels out.
    const auto sinceLastBlock = static_cast<std::int32_t> (nowMs - lastBlockMs.load());

    if (sinceLastBlock > static_cast<std::int32_t> (staleAfterMs))
        return { 0.0f, 1.0f };

    return latest();
}
} // namespace quillow
