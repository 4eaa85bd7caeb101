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

// Functions defined between these two are built for AVX2 (or AVX-512F),
// with GCC or Clang.
#if defined(__clang__)
#    define QD_BEGIN_AVX2 _Pragma ("clang attribute push (__attribute__ ((target (\"avx2\"))), apply_to = function)")
#    define QD_BEGIN_AVX512 _Pragma ("clang attribute push (__attribute__ ((target (\"avx512f\"))), apply_to = function)")
#    define QD_END_AVX2 _Pragma ("clang attribute pop")
#    define QD_END_AVX512 _Pragma ("clang attribute pop")
#else
#    define QD_BEGIN_AVX2 _Pragma ("GCC push_options") _Pragma ("GCC target (\"avx2\")")
#    define QD_BEGIN_AVX512 _Pragma ("GCC push_options") _Pragma ("GCC target (\"avx512f\")")
#    define QD_END_AVX2 _Pragma ("GCC pop_options")
#    define QD_END_AVX512 _Pragma ("GCC pop_options")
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

// Whether this processor, and the system, run AVX2 (AVX-512F) code.
inline bool hasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
}

inline bool hasAvx512() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f");
}

// True when any lane of the mask is set.
inline bool anyLane (I4 mask) noexcept
{
#if defined(__SSE__)
    return __builtin_ia32_movmskps (std::bit_cast<F4> (mask)) != 0;
#else
    return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
#endif
}

// Lane-wise |x| < 1e-20f -> 0, compared on the bits like the scalar flush.
inline F4 flush (F4 x) noexcept
{
    const auto bits = std::bit_cast<I4> (x);
    const I4 small = (bits & 0x7fffffff) < 0x1e3ce508;
    return std::bit_cast<F4> (bits & ~small);
}

// flush (x) behind a branch that is almost never taken, so that it stays off
// the latency chain of a state that feeds back into itself.
inline F4 flushRarely (F4 x) noexcept
{
    const I4 small = (std::bit_cast<I4> (x) & 0x7fffffff) < 0x1e3ce508;
    return __builtin_expect (anyLane (small), 0) ? flush (x) : x;
}
} // namespace dsp::lanes
} // namespace quillow
