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
#define QD_RUN_FILE "dsp/TiltRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
