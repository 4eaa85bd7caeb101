#include "dsp/OutputPass.h"
#include "dsp/Lanes8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillow
{
// The loop is built from OutputPassLoop.inc twice: four lanes for any
// x86-64, and eight inside an AVX2 region, taken where the processor has it.

namespace dsp::outputPass
{
namespace
{
namespace four
{
using V = lanes::F4;
using IV = lanes::I4;
#include "dsp/OutputPassLoop.inc"
} // namespace four

QD_BEGIN_ISA (avx2)
namespace eight
{
using V = lanes::F8;
using IV = lanes::I8;
#include "dsp/OutputPassLoop.inc"
} // namespace eight
QD_END_ISA

const bool eightLanes = widestIsa() >= Isa::avx2;
} // namespace

float mix (float* left, float* right, const float* processedLeft, const float* processedRight, int count, Settled settled,
           const float* weights, Sums& sums) noexcept
{
    return eightLanes ? eight::run<true> (left, right, processedLeft, processedRight, count, settled, weights, sums)
                      : four::run<true> (left, right, processedLeft, processedRight, count, settled, weights, sums);
}

float measure (const float* left, const float* right, int count, const float* weights, Sums& sums) noexcept
{
    return eightLanes ? eight::run<false> (left, right, nullptr, nullptr, count, {}, weights, sums)
                      : four::run<false> (left, right, nullptr, nullptr, count, {}, weights, sums);
}
} // namespace dsp::outputPass
} // namespace quillow
