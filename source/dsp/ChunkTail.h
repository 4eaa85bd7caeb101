#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
class LowCut;
class SafeGain;
class Tilt;

// The end of a chunk: SAFE's energy averages and gain (solved every 16
// samples), the low cut (its glide steps applied where they fall), the tilt
// when the chunk left it here, then the return to left and right. The
// recursive filters share one loop so that their latencies overlap.
namespace chunkTail
{
template <Isa>
void finish (const Chunk&, Tilt&, SafeGain&, LowCut&, float* outL, float* outR) noexcept;

template <>
void finish<Isa::sse2> (const Chunk&, Tilt&, SafeGain&, LowCut&, float*, float*) noexcept;
template <>
void finish<Isa::avx2> (const Chunk&, Tilt&, SafeGain&, LowCut&, float*, float*) noexcept;
} // namespace chunkTail
} // namespace dsp
} // namespace quillow
