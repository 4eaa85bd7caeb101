#pragma once

namespace quillow
{
namespace dsp
{
// (float) std::tan (x) for x in (0, 0.49 pi], four lanes at a time: the
// tangent in double from short polynomials (relative error below 2^-48),
// rounded to float. Where everything within 2^-40 of that double rounds to
// the same float, so do the true tangent and the library's double (within
// an ulp of it); elsewhere, rarely, the library's tangent is taken.

// Four tangents from the polynomials, written to out; returns the lanes
// (bit k for lane k) whose float they cannot vouch for.
unsigned polynomialTangents (const double* x, float* out) noexcept;

// (float) std::tan (x[i]) for count arguments, exactly.
void roundedTangents (const double* x, float* out, int count) noexcept;
} // namespace dsp
} // namespace quillow
