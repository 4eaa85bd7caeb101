#pragma once

#include "dsp/WideMode.h"

namespace quillow
{
namespace dsp
{
// The parameter record the processor builds every control block.
struct WideParams
{
    float wide = 0.5f; // width 0..1
    WideMode mode = WideMode::spread;
    float monoBass = 250.0f; // Hz, 0 = off (the processor maps < 20 Hz to 0)
    bool wideSafe = true;    // keep the side below the mid
    bool monoSafe = true;    // add nothing to the mid
    float tilt = 0.0f;       // -1..1
    int chorusType = 0;      // 0 "I", 1 "II", 2 "I+II"
    bool haasLeft = false;   // Haas delay on the left channel

    bool operator== (const WideParams&) const = default;
};
} // namespace dsp
} // namespace quillow
