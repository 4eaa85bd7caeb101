#pragma once

#include "dsp/WideMode.h"

namespace quillow
{
namespace dsp
{
// A run of samples with one mode and fixed on/off states. Plain data, so
// that a chunk's list of them costs nothing to set up.
struct Segment
{
    int begin, end;
    WideMode mode;
    int chorusType;
    bool haasLeft;
    bool active;  // B > 0
    bool addMid;  // F > 0
    bool flat;    // lows and highs both 1
    bool restart; // mode states restart at its first sample

    bool sameKind (const Segment& o) const noexcept
    {
        return active == o.active && addMid == o.addMid && flat == o.flat;
    }
};
} // namespace dsp
} // namespace quillow
