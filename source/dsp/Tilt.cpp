#include "dsp/Tilt.h"

#include <cmath>

namespace quillow
{
namespace dsp
{
namespace
{
// The split's corner as an angular frequency: 2 pi 800 Hz.
constexpr double kSplitOmega = 5026.548245743664;
} // namespace

void Tilt::prepare (double sampleRate) noexcept { coef = (float) std::exp (-kSplitOmega / sampleRate); }

// run() is built for each instruction set from TiltRun.inc.
#define QD_ISA Isa::sse2
#include "dsp/TiltRun.inc"
#undef QD_ISA

QD_BEGIN_AVX2
#define QD_ISA Isa::avx2
#include "dsp/TiltRun.inc"
#undef QD_ISA
QD_END_AVX2
} // namespace dsp
} // namespace quillow
