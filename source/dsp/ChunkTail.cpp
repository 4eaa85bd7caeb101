#include "dsp/ChunkTail.h"
#include "dsp/EnergyAverages.h"
#include "dsp/LowCut.h"
#include "dsp/LowCutPair.h"
#include "dsp/SafeGain.h"
#include "dsp/Tilt.h"

#include <algorithm>
#include <type_traits>

#pragma GCC diagnostic ignored "-Wfloat-equal" // the gain reaching its target is tested exactly on purpose

namespace quillow
{
namespace dsp
{
namespace chunkTail
{
// The low cut's second section runs this many samples behind the first:
// one sample behind, each step would wait for the step before it to finish.
constexpr int kCutLag = 2;

template <Isa>
void toLeftRight (const Chunk&, const float (*sideMid)[2], const float (*cutPairs)[2], float* outL, float* outR) noexcept;
} // namespace chunkTail

// finish() is built for each instruction set from ChunkTailRun.inc.
#define QD_RUN_FILE "dsp/ChunkTailRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
