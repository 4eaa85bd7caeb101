#pragma once

// Fractional reads of the delay lines: linear (chorus and doubler taps) and
// four-point Lagrange (spread and Haas). Forced inline, like SampleMath.h.

#include "dsp/InstructionSet.h"
#include "dsp/Lanes8.h"
#include "dsp/SampleMath.h"

#include <cstring>
#include <immintrin.h>

namespace quillow
{
namespace dsp
{
// Linear read at delay d (samples), pos = write position after this sample's write.
QD_INLINE float readLinear (const float* buf, int mask, int pos, float d) noexcept
{
    const float p = (float) pos - d;
    const int k = floorToInt (p);
    const float a = buf[k & mask];
    const float b = buf[(k + 1) & mask];
    return a + (b - a) * (p - (float) k);
}

// readLinear at four write positions `at` and the delays d, the same
// operations lane by lane. Where the four taps lie side by side in the
// buffer (the delay moves far less than a sample per sample) they are read
// and mixed as one vector, else one by one.
QD_INLINE lanes::F4 readLinearFour (const float* buf, int mask, lanes::I4 at, lanes::F4 d) noexcept
{
    using lanes::F4;
    using lanes::I4;
    const F4 p = __builtin_convertvector(at, F4) - d;
    const I4 t = __builtin_convertvector(p, I4);
    const I4 k = p < __builtin_convertvector(t, F4) ? t - 1 : t;
    const F4 frac = p - __builtin_convertvector(k, F4);
    const I4 lo = k & mask;
    const int first = lo[0];
    if (QD_LIKELY (first + 4 <= mask && ! lanes::anyLane (lo != I4 { 0, 1, 2, 3 } + first)))
    {
        const F4 a = lanes::load (buf + first);
        const F4 b = lanes::load (buf + first + 1);
        return a + (b - a) * frac;
    }
    const I4 hi = (k + 1) & mask;
    F4 out;
    for (int j = 0; j < 4; ++j)
    {
        const float a = buf[lo[j]];
        const float b = buf[hi[j]];
        out[j] = a + (b - a) * frac[j];
    }
    return out;
}

// readLinear for count samples in a row at the delays d, the first write
// position pos, into out: four samples at a time, then one by one.
QD_INLINE void readLinearRun (const float* buf, int mask, int pos, const float* d, int count, float* out) noexcept
{
    const int groups = count & ~3;
    for (int i = 0; i < groups; i += 4)
        lanes::store (out + i, readLinearFour (buf, mask, (lanes::I4 { 0, 1, 2, 3 } + (pos + i)) & mask, lanes::load (d + i)));
    for (int i = groups; i < count; ++i)
        out[i] = readLinear (buf, mask, (pos + i) & mask, d[i]);
}

QD_BEGIN_ISA (avx2)
// readLinearFour for eight write positions (as floats, atF), for code built
// for AVX2: the floor is one rounding, whose result equals the float of the
// integer floor.
QD_INLINE lanes::F8 readLinearEight (const float* buf, int mask, lanes::F8 atF, lanes::F8 d) noexcept
{
    using lanes::F8;
    using lanes::I8;
    const F8 p = atF - d;
    const F8 floors = _mm256_floor_ps (p);
    const F8 frac = p - floors;
    const I8 lo = __builtin_convertvector(floors, I8) & mask;
    const int first = lo[0];
    const I8 run = I8 { 0, 1, 2, 3, 4, 5, 6, 7 } + first;
    if (QD_LIKELY (first + 8 <= mask && __builtin_ia32_movmskps256 (__builtin_bit_cast(F8, lo == run)) == 0xff))
    {
        F8 a, b;
        std::memcpy (&a, buf + first, sizeof a);
        std::memcpy (&b, buf + first + 1, sizeof b);
        return a + (b - a) * frac;
    }
    F8 out;
    for (int j = 0; j < 8; ++j)
    {
        const float a = buf[lo[j]];
        const float b = buf[(lo[j] + 1) & mask];
        out[j] = a + (b - a) * frac[j];
    }
    return out;
}
QD_END_ISA

// Four-point Lagrange weights for delay D (n = trunc (D), fraction f).
QD_INLINE void cubicWeights (float D, int& n, float* w) noexcept
{
    n = (int) D;
    const float f = D - (float) n;
    w[0] = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) / 2.0f;
    w[1] = -((f + 1.0f) * f * (f - 2.0f)) / 2.0f;
    w[2] = (f + 1.0f) * f * (f - 1.0f) / 6.0f;
    w[3] = -(f * (f - 1.0f) * (f - 2.0f)) / 6.0f;
}

QD_INLINE float cubicRead (const float* buf, int mask, int pos, int n, const float* w) noexcept
{
    const int h = pos - n;
    return buf[(h - 1) & mask] * w[0] + buf[(h - 2) & mask] * w[1] + buf[(h - 3) & mask] * w[2] + buf[h & mask] * w[3];
}
} // namespace dsp
} // namespace quillow
