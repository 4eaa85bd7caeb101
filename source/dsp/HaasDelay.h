#pragma once

#include <algorithm>

namespace quillow
{
namespace dsp
{
// The Haas delay in milliseconds for a WIDE value (0..1): 0.3 ms at 0, 30 ms at 1.
// The engine and the screen's readout both take it from here.
constexpr float haasDelayMs (float wide) noexcept
{
    return std::clamp (wide, 0.0f, 1.0f) * 29.7f + 0.3f;
}
} // namespace dsp
} // namespace quillow
