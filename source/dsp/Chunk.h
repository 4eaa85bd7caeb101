#pragma once

#include "dsp/ControlBlock.h"
#include "dsp/Segment.h"

namespace quillow
{
namespace dsp
{
// What the stages of Wide hand on to each other over one chunk of at most
// one control block: the input as mid/side, the control values per sample,
// the active mode's result and the low cut's glide steps.
struct Chunk
{
    int n = 0;
    int writePos = 0; // delay write position before the chunk's first sample
    int mask = 0;
    const float* mid = nullptr;
    const float* side = nullptr;

    alignas (16) float u[controlBlock], v[controlBlock];
    alignas (16) float vu[controlBlock][2]; // v and u side by side for the final loop
    // Control values per sample: width B, mono-safe fade F, mode fade M,
    // tilt gains, low-cut fade C, full-mono fade.
    alignas (16) float B[controlBlock], F[controlBlock], M[controlBlock], lows[controlBlock], highs[controlBlock],
        C[controlBlock], mono[controlBlock];
    // The mode's result before the tilt: s = M * tilt (sIn), a = aGain * tilt (aIn).
    alignas (16) float sIn[controlBlock], aIn[controlBlock], aGain[controlBlock];
    alignas (16) float sa[controlBlock][2]; // s and a side by side

    // The runs of one mode, in order.
    Segment segments[controlBlock];
    int numSegments = 0;

    // Low-cut glide steps of this chunk: sample index and new cut-off.
    static constexpr int maxGlides = controlBlock / 16 + 2;
    int glideAt[maxGlides];
    float glideTo[maxGlides];
    int numGlides = 0;

    // A chunk that is one active segment with a sloped tilt leaves the tilt
    // to the final loop, where its two one-poles overlap the other filters.
    bool tiltInFinish = false;
    bool steady = false; // no control value moves within the chunk
    bool tiltAddMid = false;

    // Delay write position after sample i's write.
    int posAfter (int i) const noexcept { return (writePos + i + 1) & mask; }
};
} // namespace dsp
} // namespace quillow
