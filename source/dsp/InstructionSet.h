#pragma once

#include <vector>

// The instruction sets the vector kernels are built for, and how one is
// chosen at run time. Every form of a kernel gives the same results; callers
// take widestIsa()'s, and tests choose each in turn.
//
// A kernel for AVX2 or AVX-512 is defined between QD_BEGIN_ISA (avx2) (or
// avx512) and QD_END_ISA, with GCC or Clang; the SSE2 and portable forms
// need no region, every x86-64 having SSE2. BuildForEachIsa.inc builds one
// file once for SSE2 and once for AVX2.

#if defined(__x86_64__) || defined(__i386__)
#    define QD_X86 1
#endif

#define QD_PRAGMA(text) _Pragma (#text)
#define QD_TARGET_avx2 "avx2"
#define QD_TARGET_avx512 "avx512bw" // which brings AVX-512F with it
#if defined(__clang__)
#    define QD_PUSH_TARGET(name) QD_PRAGMA (clang attribute push (__attribute__ ((target (name))), apply_to = function))
#    define QD_END_ISA QD_PRAGMA (clang attribute pop)
#else
#    define QD_PUSH_TARGET(name) QD_PRAGMA (GCC push_options) QD_PRAGMA (GCC target (name))
#    define QD_END_ISA QD_PRAGMA (GCC pop_options)
#endif
#define QD_BEGIN_ISA(set) QD_PUSH_TARGET (QD_TARGET_##set)

namespace quillow
{
namespace dsp
{
// Each runs wherever the ones after it run.
enum class Isa
{
    portable, // plain C++, for any processor
    sse2,     // any x86-64
    avx2,     // three-operand forms and 256-bit vectors
    avx512    // 512-bit vectors, with the byte and word instructions
};

// The widest set this processor and its system run.
Isa widestIsa() noexcept;

// Every set this processor runs, the portable one first.
std::vector<Isa> availableIsas();
} // namespace dsp
} // namespace quillow
