#pragma once

#include "dsp/InstructionSet.h"

#include <cstdint>

namespace quillow
{
namespace dsp
{
// (float) std::tan (x) for x in (0, 0.49 pi], four lanes at a time: the
// tangent in double from short polynomials (relative error below 2^-48),
// rounded to float. Where everything within 2^-40 of that double rounds to
// the same float, so do the true tangent and the library's double (within
// an ulp of it); elsewhere, rarely, the library's tangent is taken.

// Both take count rounded up to a whole number of fours: x and out have
// room for that many, the lanes past count holding any argument in range or 0.

// The tangents from the polynomials, written to out; returns the lanes (bit
// i for x[i], count at most 32) whose float they cannot vouch for.
uint32_t polynomialTangents (const double* x, float* out, int count, Isa isa = widestIsa()) noexcept;

// (float) std::tan (x[i]), exactly.
void roundedTangents (const double* x, float* out, int count, Isa isa = widestIsa()) noexcept;
} // namespace dsp
} // namespace quillow
