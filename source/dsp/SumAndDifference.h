#pragma once

#include "dsp/Chunk.h"
#include "dsp/SampleMath.h"

namespace quillow
{
namespace dsp
{
// The common tail of the doubler, chorus and phaser: their sum P and
// difference Q into the chunk's sIn, aIn and aGain.
QD_INLINE void sumAndDifference (Chunk& c, int begin, int end, const float* P, const float* Q, float z0, float z1) noexcept
{
    for (int i = begin; i < end; ++i)
    {
        const float B = c.B[i];
        const float eo = (2.0f - B) * B;
        c.sIn[i] = 0.15f * B * c.v[i] + z1 * eo * Q[i];
        c.aIn[i] = eo * z0 * P[i];
        c.aGain[i] = c.M[i] * c.F[i];
    }
}
} // namespace dsp
} // namespace quillow
