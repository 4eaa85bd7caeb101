#include "dsp/ChunkTail.h"
#include "dsp/EnergyAverages.h"
#include "dsp/LowCut.h"
#include "dsp/LowCutPair.h"
#include "dsp/SafeGain.h"
#include "dsp/Tilt.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <type_traits>

namespace quillow
{
namespace dsp
{
namespace chunkTail
{
// The low cut's second section runs this many samples behind the first:
// one sample behind, each step would wait for the step before it to finish.
constexpr int kCutLag = 2;

// The low cut's first section runs this many samples behind the rest of the
// loop: fed at once, each step would wait for the filters that make its input.
constexpr int kCutBehind = 4;

// Whether a is +-0 on every sample of the chunk.
template <bool TiltHere, bool AddMid>
bool addsNoMid (const Chunk& c) noexcept
{
    if constexpr (TiltHere)
        return ! AddMid;
    int32_t bits = 0;
    for (int i = 0; i < c.n; ++i)
        bits |= std::bit_cast<int32_t> (c.sa[i][1]);
    return (bits & 0x7fffffff) == 0;
}

template <Isa>
void toLeftRight (const Chunk&, const float (*sideMid)[2], const float (*cutPairs)[2], float* outL, float* outR) noexcept;
} // namespace chunkTail

// finish() is built for each instruction set from ChunkTailRun.inc.
#define QD_RUN_FILE "dsp/ChunkTailRun.inc"
#include "dsp/BuildForEachIsa.inc"
} // namespace dsp
} // namespace quillow
