#pragma once

namespace quillow
{
namespace dsp
{
// Ramp values are compared exactly on purpose.
#if defined(__GNUC__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wfloat-equal"
#endif

// A control value that moves to a new target in a straight line over
// `length` samples and lands on it exactly.
struct LinearRamp
{
    float current = 0.0f, target = 0.0f, step = 0.0f;
    int remaining = 0, length = 1;

    void retarget (float x) noexcept
    {
        if (x != target)
        {
            target = x;
            remaining = length;
            step = (x - current) / (float) length;
        }
    }
    float advance() noexcept
    {
        if (remaining > 0)
        {
            current += step;
            if (--remaining == 0)
                current = target;
        }
        return current;
    }
    void snap (float x) noexcept
    {
        current = target = x;
        remaining = 0;
    }
};

#if defined(__GNUC__)
#    pragma GCC diagnostic pop
#endif
} // namespace dsp
} // namespace quillow
