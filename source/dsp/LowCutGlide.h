#pragma once

#include "dsp/Chunk.h"

namespace quillow
{
namespace dsp
{
// The low cut's cut-off on its way to a new MONO BASS value: every 16
// samples it moves a step in octaves (20 ms time constant), landing on the
// target once within 0.005 octaves.
class LowCutGlide
{
public:
    void prepare (double sampleRate) noexcept;

    // A new MONO BASS value (Hz, 0 = off). Returns true when the cut-off
    // jumps to it at once: the low cut was off (justEnabled) or never set.
    bool retarget (float monoBass, bool justEnabled) noexcept;

    // The cut-off lands on the target at once; returns true when there is one.
    bool land() noexcept;

    // The chunk's glide steps into c.glideAt and c.glideTo.
    void step (Chunk& c) noexcept;

    float target() const noexcept { return cutoffTarget; }
    float now() const noexcept { return cutoffNow; }

private:
    float cutoffTarget = -1, cutoffNow = -1;
    float coef = 0;
    int counter = 0;
    bool active = false; // cutoffTarget > 0 and cutoffNow != cutoffTarget

    void updateActive() noexcept;
};
} // namespace dsp
} // namespace quillow
