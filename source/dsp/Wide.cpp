#include "dsp/Wide.h"
#include "dsp/ChunkTail.h"
#include "dsp/SampleMath.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic ignored "-Wfloat-equal" // the ramps are compared exactly on purpose

namespace quillow
{
namespace dsp
{
// dsp::Wide: the mid/side widening engine and its five modes.
//
// Speed notes. Samples run in chunks of up to one control block, in stages:
// mid/side and the delay writes for the whole chunk first, then the control
// values (crossfade, ramps) per sample, which split the chunk into segments
// of one mode and fixed on/off states, and the low cut's glide; then the
// active mode over each segment (normally the whole chunk: one stage per
// mode) with its tilt, then one loop for the recursive tail (ChunkTail:
// tilt, energy averages, safe gain, low cut) whose independent filters
// overlap, and last a plain pass back to left and right.
// What is constant over a chunk is hoisted: a delay that stands still reads
// with one set of cubic weights in plain runs, settled controls are filled
// once and kept for the chunks after while they stand. All transcendental
// work is in prepare(), set() and the 16-sample updates (phaser
// coefficients, low-cut glide, SAFE's solve); a chunk's phaser updates are
// worked out together, step by step across them, their tangents four at a
// time from polynomials (RoundedTangent.h), the library's only where the
// float could come out otherwise. LFO phases that stay within one octave
// over a run are multiples of one step, side by side (PhaseSteps.h).
// Independent filters that step together run side by side in float vectors
// (Lanes.h): the phaser's twelve sections (PhaserSections: four lanes, eight
// with AVX2, sixteen with AVX-512), the four chorus taps, the spread's mid
// and side chains (with AVX2, each chain's four sections on an even and an
// odd sample per step: SpreadSections), the six energy averages (one vector
// of eight with AVX2), the low cut's two sections (two samples apart). The
// delay arithmetic of the chorus and doubler taps runs four samples at a
// time ahead of their scalar reads.
// Each stage, and the chunk's own steps (WideChunkRun.inc), is built twice
// from its Run.inc: for any x86-64 (SSE2) and for AVX2, whose three-operand
// forms and wider loops save instructions; process() takes the AVX2 build
// where the processor has it.
// Every state is still updated in sample order with the same operations in
// the same order, so the results are bit-identical to the plain form
// (tests/dsp/reference), whatever the chunking and whichever build.

Wide::Wide() { prepare (44100.0); }

void Wide::prepare (double sr)
{
    sampleRate = sr;
    glide.prepare (sr);

    // The delay lines hold 50 ms.
    const int n = (int) (0.05 * sr) + 4;
    int size = 1;
    while (size < n)
        size <<= 1;
    for (auto* d : { &midDelay, &sideDelay })
    {
        d->buffer.assign ((std::size_t) size, 0.0f);
        d->mask = size - 1;
        d->pos = 0;
    }
    const float maxReadDelay = (float) (size - 1 - 2);

    spreadStage.prepare (sr);
    haasStage.prepare (sr);
    controlRamps.prepare (sr);
    modeCrossfade.prepare (sr);
    chorusStage.prepare (sr, maxReadDelay);
    doublerStage.prepare (sr, maxReadDelay);
    phaserStage.prepare (sr);
    tiltStage.prepare (sr);
    safeGain.prepare (sr);
    lowCutStage.prepare (sr);

    // The longest read is the Haas delay's 30 ms, the shortest the chorus's
    // 1.7 ms; a chunk's early writes must stay clear of both.
    const int longestRead = (int) std::ceil (0.0301 * sr) + 4;
    chunkLimit = 0.0017 * sr >= 2.0 ? std::clamp (size - longestRead - 1, 1, controlBlock) : 1;
}

void Wide::set (const WideParams& p) noexcept
{
    params = p;

    // The low cut starts from silence when it comes on, the added mid's
    // filters when MONO SAFE goes off.
    const auto& cutFade = controlRamps.lowCut();
    const bool justEnabled = p.monoBass > 0.0f && cutFade.target == 0.0f && cutFade.current == 0.0f;
    if (justEnabled)
        lowCutStage.clear();
    const auto& unsafeFade = controlRamps.unsafe();
    if (! p.monoSafe && unsafeFade.target == 0.0f && unsafeFade.current == 0.0f)
    {
        spreadStage.clearSide();
        tiltStage.clearMid();
    }

    controlRamps.retarget (p);
    if (glide.retarget (p.monoBass, justEnabled))
        lowCutStage.setCutoff (glide.now());
    modeCrossfade.request (p);
    safeGain.setEnabled (p.wideSafe);
}

void Wide::reset() noexcept { resetStates (false); }

void Wide::reprime() noexcept
{
    resetStates (true);
    modeCrossfade.silence();
}

void Wide::clearModeStates() noexcept
{
    spreadStage.clear();
    phaserStage.clear();
    doublerStage.clear();
    chorusStage.clear();
}

void Wide::restartMode() noexcept
{
    clearModeStates();
    tiltStage.clear();
    spreadStage.restart (controlRamps.width().target);
    haasStage.restart (controlRamps.width().target);
}

void Wide::resetStates (bool keepDelayLines) noexcept
{
    if (! keepDelayLines)
    {
        for (auto* d : { &midDelay, &sideDelay })
        {
            std::fill (d->buffer.begin(), d->buffer.end(), 0.0f);
            d->pos = 0;
        }
    }
    lowCutStage.clear();
    if (glide.land())
        lowCutStage.setCutoff (glide.now());
    controlRamps.snap (params);
    modeCrossfade.restart();
    safeGain.reset();
    widthWasZero = controlRamps.width().target <= 0.0f;
    restartMode();
}

namespace
{
// Mid and side of count samples, into the chunk's arrays and the delay lines.
QD_INLINE void toMidSide (const float* __restrict inL, const float* __restrict inR, float* __restrict u,
                          float* __restrict v, float (*__restrict vu)[2], float* __restrict mid, float* __restrict side,
                          int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float m = (inL[i] + inR[i]) * 0.5f;
        const float s = (inL[i] - inR[i]) * 0.5f;
        u[i] = mid[i] = vu[i][1] = m;
        v[i] = side[i] = vu[i][0] = s;
    }
}
} // namespace

// The chunk's stages are built for each instruction set from WideChunkRun.inc.
#define QD_RUN_FILE "dsp/WideChunkRun.inc"
#include "dsp/BuildForEachIsa.inc"

void Wide::process (float inL, float inR, float& outL, float& outR) noexcept
{
    process (&inL, &inR, &outL, &outR, 1);
}

void Wide::process (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept
{
    for (int i = 0; i < n; i += chunkLimit)
    {
        const int count = std::min (chunkLimit, n - i);
        if (isa >= Isa::avx2)
            processChunk<Isa::avx2> (inL + i, inR + i, outL + i, outR + i, count);
        else
            processChunk<Isa::sse2> (inL + i, inR + i, outL + i, outR + i, count);
    }
}
} // namespace dsp
} // namespace quillow
