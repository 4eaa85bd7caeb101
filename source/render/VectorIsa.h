#pragma once

#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#    include <immintrin.h>
#    define QUILLOW_VECTOR_X86 1
#endif

// Functions defined between these are built for the named instruction set,
// with GCC or Clang: QUILLOW_TARGET_BEGIN ("avx2") ... QUILLOW_TARGET_END
#define QUILLOW_PRAGMA(text) _Pragma (#text)
#if defined(__clang__)
#    define QUILLOW_TARGET_BEGIN(isa) QUILLOW_PRAGMA (clang attribute push (__attribute__ ((target (isa))), apply_to = function))
#    define QUILLOW_TARGET_END QUILLOW_PRAGMA (clang attribute pop)
#else
#    define QUILLOW_TARGET_BEGIN(isa) QUILLOW_PRAGMA (GCC push_options) QUILLOW_PRAGMA (GCC target (isa))
#    define QUILLOW_TARGET_END QUILLOW_PRAGMA (GCC pop_options)
#endif

// A function marked so gets an AVX2 copy, chosen when the program loads. The
// thread sanitizer's build keeps only the plain copy: the chooser (an ifunc
// resolver) runs before that sanitizer's runtime is ready.
#if QUILLOW_NO_TARGET_CLONES
#    define QUILLOW_AVX2_CLONES
#else
#    define QUILLOW_AVX2_CLONES __attribute__ ((target_clones ("avx2", "default")))
#endif

namespace quillow
{
// Instruction sets the pixel kernels can use; every one gives the same bytes.
enum class VectorIsa
{
    portable,
    sse2,
    avx2,
    avx512 // with the byte and word instructions
};

// The widest instruction set this processor runs.
VectorIsa bestVectorIsa();

// Every instruction set this processor runs, the portable form first.
std::vector<VectorIsa> availableVectorIsas();
} // namespace quillow
