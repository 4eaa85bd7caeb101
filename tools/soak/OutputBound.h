#pragma once

#include <algorithm>
#include <cstdint>

namespace quillow
{
// The largest output sample the parameters allow for inputs within +-1.
//
// The processor's output is gain * (dry + mix * (wet - dry)), crossfaded with
// the dry input on bypass, then LISTEN's mono sum or side: mixes and
// crossfades are convex and (L +- R) / 2 is no larger than the larger side,
// so |out| <= max (1, gain * |wet|). The engine's wet is mid +- side with
// mid = u + a and side = lowcut (v + s), |u| + |v| <= 1. Where the added a
// and s are sums of delay taps (DOUBLE, CHORUS, HAAS), CHORUS I+II weighs
// most: |a| <= 0.5 * 1.41, |s| <= 0.15 + 1.1 * 2.83 = 3.26, and TILT lifts
// either band by at most 2. The low cut's impulse response sums to 3.2 in
// absolute value, at any cutoff and rate, so |wet| <= 3.2 + 1.41 + 3.2 * 6.52
// < 26 there. The all-pass chains of PHASER and SPREAD have unit gain at
// every frequency; a bound from their impulse responses (3.8 a section)
// would say nothing, so for them the factor 32 (+30 dB) is headroom, and the
// soak prints the largest factor it saw in each mode. A filter that blows up
// goes far past it.
//
// The output gain ramps over 20 ms after it changes, and the host sees a
// change the plug-in makes itself (a program, a restored state) a little
// late, so the bound holds the largest gain seen for a quarter second.
class OutputBound
{
public:
    static constexpr float headroom = 32.0f;

    void setSampleRate (double rate) { holdSamples = (std::int64_t) (0.25 * rate); }

    // The gain as the host sees it, at sample `now` of the run.
    void see (float gain, std::int64_t now)
    {
        if (gain != lastGain || now > heldUntil)
        {
            held = now > heldUntil ? std::max (gain, lastGain) : std::max ({ held, gain, lastGain });
            heldUntil = now + holdSamples;
            lastGain = gain;
        }
    }

    float limit() const { return std::max (1.0f, held * headroom); }

private:
    float held = 1.0f, lastGain = 1.0f;
    std::int64_t heldUntil = 0, holdSamples = 12000;
};
} // namespace quillow
