#pragma once

// SAFE's six energy averages (SafeGain::Energy order, the last two lanes
// repeating Evs and Eua), each average = x + (average - x) * c over the
// products of q = (v, u, s, a): in two four-lane vectors, or one of eight
// with AVX2. For the chunk's final loop (ChunkTail.cpp) only.
//
// Each is flushed when it becomes small. While a stays 0 and Eaa and Eua are
// 0, those two stay exactly +0 (x is +-0), so the test for small values
// leaves them out: tested, they would take the flush on every sample.

#include "dsp/InstructionSet.h"
#include "dsp/Lanes8.h"
#include "dsp/SafeGain.h"
#include "dsp/SampleMath.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace quillow
{
namespace dsp
{
template <Isa>
struct EnergyAverages;

// Whether Eaa and Eua are +-0: they then stay +0 over a chunk whose a is
// +-0 throughout.
inline bool midEnergiesZero (const float* energy) noexcept
{
    const auto bits = std::bit_cast<uint32_t> (energy[SafeGain::Eaa]) | std::bit_cast<uint32_t> (energy[SafeGain::Eua]);
    return (bits & 0x7fffffffu) == 0;
}

template <>
struct EnergyAverages<Isa::sse2>
{
    lanes::F4 squares, cross;
    lanes::I4 squaresLimit, crossLimit; // flush (x) bounds on the bits, 0 for the lanes left out

    EnergyAverages (const float* energy, bool noMid) noexcept : squares (lanes::load (energy)),
                                                                cross (lanes::load (energy + 4))
    {
        constexpr int32_t small = lanes::smallBits;
        const bool leaveOut = noMid && midEnergiesZero (energy);
        squaresLimit = lanes::I4 { small, small, small, leaveOut ? 0 : small };
        crossLimit = lanes::I4 { small, leaveOut ? 0 : small, small, leaveOut ? 0 : small };
    }
    void store (float* energy) const noexcept
    {
        lanes::store (energy, squares);
        lanes::store (energy + 4, cross);
    }
    QD_INLINE void add (lanes::F4 q, float c) noexcept
    {
        // v v, u u, s s, a a and v s, u a (lanes 2 and 3 repeat them)
        const lanes::F4 x0 = q * q;
        const lanes::F4 x1 = q * __builtin_shufflevector (q, q, 2, 3, 0, 1);
        squares = lanes::flushRarely (x0 + (squares - x0) * c, squaresLimit);
        cross = lanes::flushRarely (x1 + (cross - x1) * c, crossLimit);
    }
};

QD_BEGIN_ISA (avx2)
template <>
struct EnergyAverages<Isa::avx2>
{
    lanes::F8 all;
    lanes::F8 limit; // flush (x) bounds, 0 for the lanes left out

    EnergyAverages (const float* energy, bool noMid) noexcept
    {
        std::memcpy (&all, energy, sizeof all);
        const float small = lanes::smallLimit[0];
        const float mid = noMid && midEnergiesZero (energy) ? 0.0f : small;
        limit = lanes::F8 { small, small, small, mid, small, mid, small, mid };
    }
    void store (float* energy) const noexcept { std::memcpy (energy, &all, sizeof all); }
    QD_INLINE void add (lanes::F4 q, float c) noexcept
    {
        const lanes::F8 x = __builtin_shufflevector (q, q, 0, 1, 2, 3, 0, 1, 2, 3) * __builtin_shufflevector (q, q, 0, 1, 2, 3, 2, 3, 0, 1);
        all = lanes::flushRarely (x + (all - x) * c, limit);
    }
};
QD_END_ISA
} // namespace dsp
} // namespace quillow
