#pragma once

#include <cstddef>
#include <vector>

namespace quillow
{
namespace dsp
{
// A power-of-two ring of past samples; pos is where the next one goes.
struct DelayLine
{
    std::vector<float> buffer;
    int mask = 0;
    int pos = 0;

    void write (float x) noexcept
    {
        buffer[(std::size_t) pos] = x;
        pos = (pos + 1) & mask;
    }
};
} // namespace dsp
} // namespace quillow
