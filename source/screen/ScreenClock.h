#pragma once

#include <cstdint>
#include <optional>

namespace quillow
{
// The time every part of the screen reads: the high-resolution counter, or a
// moment held still so that a picture can be made again exactly.
class ScreenClock
{
public:
    // Seconds on the high-resolution millisecond counter.
    static double real();

    double now() const { return still.value_or (real()); }

    // From now on the time stands at `seconds`.
    void hold (double seconds) { still = seconds; }

    // A moment on the framework's millisecond counter, which stamps the meters:
    // the same clock, wrapping as it does.
    static std::uint32_t counterMs (double seconds) { return (std::uint32_t) (std::int64_t) (seconds * 1000.0); }

private:
    std::optional<double> still;
};
} // namespace quillow
