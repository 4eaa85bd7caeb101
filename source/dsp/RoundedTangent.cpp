#include "dsp/RoundedTangent.h"
#include "dsp/Lanes.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quillow
{
namespace dsp
{
namespace
{
// pi/2 as the sum of two doubles.
constexpr double kHalfPiHigh = 0x1.921fb54442d18p0;
constexpr double kHalfPiLow = 0x1.1a62633145c07p-54;

// The floats of everything within this relative distance must agree. It
// covers the polynomials' error and the library's 256 times over.
constexpr double kGuard = 0x1p-40;

// Taylor series to y^15 and y^16: on [0, pi/4] the first terms left out are
// below 2^-54 of sin y and cos y. Measured against a long double tangent,
// the error stays below 2^-50.
constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0, s11 = -1.0 / 39916800.0,
                 s13 = 1.0 / 6227020800.0, s15 = -1.0 / 1307674368000.0;
constexpr double c2 = -1.0 / 2.0, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0, c10 = -1.0 / 3628800.0,
                 c12 = 1.0 / 479001600.0, c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0;

template <Isa>
uint32_t polynomialTangentsFor (const double* x, float* out, int count) noexcept;

#define QD_RUN_FILE "dsp/RoundedTangentLanes.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace

uint32_t polynomialTangents (const double* x, float* out, int count, Isa isa) noexcept
{
    return isa >= Isa::avx2 ? polynomialTangentsFor<Isa::avx2> (x, out, count) : polynomialTangentsFor<Isa::sse2> (x, out, count);
}

void roundedTangents (const double* x, float* out, int count, Isa isa) noexcept
{
    for (uint32_t unsure = polynomialTangents (x, out, count, isa); unsure != 0; unsure &= unsure - 1)
    {
        const int lane = std::countr_zero (unsure);
        out[lane] = (float) std::tan (x[lane]);
    }
}
} // namespace dsp
} // namespace quillow
