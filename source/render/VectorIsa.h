#pragma once

#include <vector>

#if defined(__x86_64__) || defined(__i386__)
    #include <immintrin.h>
    #define QUILLOW_VECTOR_X86 1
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
