#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"
#include "dsp/SampleMath.h"

namespace quillow
{
namespace dsp
{
// TILT: the mode's side (and the mid it adds) split at 800 Hz by a one-pole,
// the lows and highs weighted by the chunk's tilt gains.
class Tilt
{
public:
    void prepare (double sampleRate) noexcept;
    void clear() noexcept { sideState = midState = 0.0f; }
    // Only the added mid's one-pole: it starts from silence when MONO SAFE goes off.
    void clearMid() noexcept { midState = 0.0f; }

    // s = M * tilt (sIn) into the chunk's sa, and a = aGain * tilt (aIn)
    // while the mid is added, else 0, for samples begin..end-1.
    template <Isa>
    void run (Chunk&, int begin, int end, bool addMid, bool flat) noexcept;

    // The one-poles in registers, for a loop that runs the tilt beside other
    // filters: taken with start(), handed back with keep().
    struct Pass
    {
        float k, side, mid;

        QD_INLINE float tiltSide (float x, float lows, float highs) noexcept
        {
            const float lp = onePole (side, x, k);
            return (x - lp) * highs + lp * lows;
        }
        QD_INLINE float tiltMid (float x, float lows, float highs) noexcept
        {
            const float lp = onePole (mid, x, k);
            return (x - lp) * highs + lp * lows;
        }
    };
    Pass start() const noexcept { return { coef, sideState, midState }; }
    void keep (const Pass& pass) noexcept
    {
        sideState = pass.side;
        midState = pass.mid;
    }

    float coefficient() const noexcept { return coef; }
    float sideLowPass() const noexcept { return sideState; }
    float midLowPass() const noexcept { return midState; }

private:
    float coef = 0, sideState = 0, midState = 0;
};

template <>
void Tilt::run<Isa::sse2> (Chunk&, int, int, bool, bool) noexcept;
template <>
void Tilt::run<Isa::avx2> (Chunk&, int, int, bool, bool) noexcept;
} // namespace dsp
} // namespace quillow
