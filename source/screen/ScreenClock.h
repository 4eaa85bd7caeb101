#pragma once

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

private:
    std::optional<double> still;
};
} // namespace quillow
