#pragma once

// SAFE's six energy averages (SafeGain::Energy order, the last two lanes
// repeating Evs and Eua), each average = x + (average - x) * c over the
// products of q = (v, u, s, a): in two four-lane vectors, or one of eight
// with AVX2. For the chunk's final loop (ChunkTail.cpp) only.

#include "dsp/InstructionSet.h"
#include "dsp/Lanes8.h"
#include "dsp/SampleMath.h"

#include <cstring>

namespace quillow
{
namespace dsp
{
template <Isa>
struct EnergyAverages;

template <>
struct EnergyAverages<Isa::sse2>
{
    lanes::F4 squares, cross;

    explicit EnergyAverages (const float* energy) noexcept : squares (lanes::load (energy)),
                                                             cross (lanes::load (energy + 4)) {}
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
        squares = lanes::flushRarely (x0 + (squares - x0) * c);
        cross = lanes::flushRarely (x1 + (cross - x1) * c);
    }
};

QD_BEGIN_ISA (avx2)
template <>
struct EnergyAverages<Isa::avx2>
{
    lanes::F8 all;

    explicit EnergyAverages (const float* energy) noexcept { std::memcpy (&all, energy, sizeof all); }
    void store (float* energy) const noexcept { std::memcpy (energy, &all, sizeof all); }
    QD_INLINE void add (lanes::F4 q, float c) noexcept
    {
        const lanes::F8 x = __builtin_shufflevector (q, q, 0, 1, 2, 3, 0, 1, 2, 3) * __builtin_shufflevector (q, q, 0, 1, 2, 3, 2, 3, 0, 1);
        all = lanes::flushRarely (x + (all - x) * c);
    }
};
QD_END_ISA
} // namespace dsp
} // namespace quillow
