#include "dsp/RoundedTangent.h"
#include "dsp/InstructionSet.h"
#include "dsp/Lanes.h"

#include <algorithm>
#include <cmath>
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
// below 2^-54 of sin y and cos y.
constexpr double s3 = -1.0 / 6.0, s5 = 1.0 / 120.0, s7 = -1.0 / 5040.0, s9 = 1.0 / 362880.0, s11 = -1.0 / 39916800.0,
                 s13 = 1.0 / 6227020800.0, s15 = -1.0 / 1307674368000.0;
constexpr double c2 = -1.0 / 2.0, c4 = 1.0 / 24.0, c6 = -1.0 / 720.0, c8 = 1.0 / 40320.0, c10 = -1.0 / 3628800.0,
                 c12 = 1.0 / 479001600.0, c14 = -1.0 / 87178291200.0, c16 = 1.0 / 20922789888000.0;

template <Isa>
unsigned polynomialTangentsFor (const double* x, float* out) noexcept;

#define QD_RUN_FILE "dsp/RoundedTangentLanes.inc"
#include "dsp/BuildForEachIsa.inc"

const auto polynomialTangentsHere = widestIsa() >= Isa::avx2 ? polynomialTangentsFor<Isa::avx2> : polynomialTangentsFor<Isa::sse2>;
} // namespace

unsigned polynomialTangents (const double* x, float* out) noexcept { return polynomialTangentsHere (x, out); }

void roundedTangents (const double* x, float* out, int count) noexcept
{
    for (int i = 0; i < count; i += 4)
    {
        const int n = std::min (4, count - i);
        double lanesIn[4] = { 1.0, 1.0, 1.0, 1.0 };
        float lanesOut[4];
        std::copy_n (x + i, n, lanesIn);
        const unsigned unsure = polynomialTangents (lanesIn, lanesOut);
        for (int k = 0; k < n; ++k)
            out[i + k] = (unsure >> k & 1u) != 0 ? (float) std::tan (lanesIn[k]) : lanesOut[k];
    }
}
} // namespace dsp
} // namespace quillow
