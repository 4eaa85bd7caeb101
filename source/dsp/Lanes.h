#pragma once

// Four float lanes for running independent filter sections side by side.
// Lane-wise arithmetic is plain IEEE single precision, so every lane gives
// exactly the result of the same scalar code.

#include <bit>
#include <cstdint>
#include <cstring>

namespace quillow
{
#if ! defined(__GNUC__)
#    error "dsp::Lanes needs the GCC/Clang vector extensions"
#endif

namespace dsp::lanes
{
using F4 = float __attribute__ ((vector_size (16)));
using I4 = int32_t __attribute__ ((vector_size (16)));
using F2 = float __attribute__ ((vector_size (8)));

inline F4 load (const float* p) noexcept
{
    F4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline F2 loadPair (const float* p) noexcept
{
    F2 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, F4 v) noexcept { std::memcpy (p, &v, sizeof v); }
inline void storePair (float* p, F2 v) noexcept { std::memcpy (p, &v, sizeof v); }

// True when any lane of the mask is set.
inline bool anyLane (I4 mask) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_movmskps (std::bit_cast<F4> (mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// |x| < 1e-20f exactly where the bits less the sign are below this.
inline constexpr int32_t smallBits = 0x1e3ce508;

// Lane-wise |x| < 1e-20f -> 0, compared on the bits like the scalar flush.
inline F4 flush (F4 x) noexcept
{
    const auto bits = std::bit_cast<I4> (x);
    const I4 small = (bits & 0x7fffffff) < smallBits;
    return std::bit_cast<F4> (bits & ~small);
}

// flush (x) behind a branch that is almost never taken, so that it stays off
// the latency chain of a state that feeds back into itself. Lane k is tested
// for bits below limit[k] (smallBits as in flush, 0 to leave the lane out);
// when one is small, every lane is flushed.
inline F4 flushRarely (F4 x, I4 limit) noexcept
{
    const I4 small = (std::bit_cast<I4> (x) & 0x7fffffff) < limit;
    return __builtin_expect (anyLane (small), 0) ? flush (x) : x;
}

inline F4 flushRarely (F4 x) noexcept { return flushRarely (x, I4 { smallBits, smallBits, smallBits, smallBits }); }
} // namespace dsp::lanes
} // namespace quillow
