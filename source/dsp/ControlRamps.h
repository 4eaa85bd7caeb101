#pragma once

#include "dsp/LinearRamp.h"

namespace quillow
{
namespace dsp
{
struct WideParams;

// The controls that move over 20 ms when their parameter changes: width,
// low-cut fade, full mono, the tilt's low and high gains and the MONO SAFE
// fade (1 while the mid is added).
class ControlRamps
{
public:
    void prepare (double sampleRate) noexcept;

    // Heads for the parameters' values.
    void retarget (const WideParams&) noexcept;
    // Stands at them at once.
    void snap (const WideParams&) noexcept;

    // One sample on, while any ramp moves.
    void advance() noexcept;
    bool moving() const noexcept { return active; }

    const LinearRamp& width() const noexcept { return widthRamp; }
    const LinearRamp& lowCut() const noexcept { return lowCutRamp; }
    const LinearRamp& mono() const noexcept { return monoRamp; }
    const LinearRamp& lows() const noexcept { return lowsRamp; }
    const LinearRamp& highs() const noexcept { return highsRamp; }
    const LinearRamp& unsafe() const noexcept { return unsafeRamp; }

private:
    LinearRamp widthRamp, lowCutRamp, monoRamp, lowsRamp, highsRamp, unsafeRamp;
    bool active = false; // some ramp has remaining > 0

    void updateActive() noexcept;
};
} // namespace dsp
} // namespace quillow
