#pragma once

// Four float lanes for running independent filter sections side by side.
// Lane-wise arithmetic is plain IEEE single precision, so every lane gives
// exactly the result of the same scalar code.

#include <bit>
#include <cstdint>
#include <cstring>

#if ! defined(__GNUC__)
 #error "qd::Lanes needs the GCC/Clang vector extensions"
#endif

namespace qd::lanes
{
using F4 = float __attribute__ ((vector_size (16)));
using I4 = int32_t __attribute__ ((vector_size (16)));

inline F4 load (const float* p) noexcept
{
    F4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, F4 v) noexcept { std::memcpy (p, &v, sizeof v); }

// Lane-wise |x| < 1e-20f -> 0, compared on the bits like the scalar flush.
inline F4 flush (F4 x) noexcept
{
    const auto bits = std::bit_cast<I4> (x);
    const I4 small = (bits & 0x7fffffff) < 0x1e3ce508;
    return std::bit_cast<F4> (bits & ~small);
}
} // namespace qd::lanes
