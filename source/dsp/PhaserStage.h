#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
struct PhaserUpdate;

// PHASER: two chains of six all-pass sections on the mid, swept in opposite
// directions around 800 Hz by a slow sine, new coefficients every 16 samples.
class PhaserStage
{
public:
    void prepare (double sampleRate) noexcept;
    // The states and the sweep start again; the coefficients stay until the
    // first update, which comes on the first sample.
    void clear() noexcept;

    // Fills the chunk's sIn, aIn and aGain for samples begin..end-1; the AVX2
    // build runs the sections in sixteen lanes when sixteenLanes is set.
    template <Isa>
    void run (Chunk&, int begin, int end, bool sixteenLanes) noexcept;

    // The sweep's phase after `samples` steps from phase, each adding inc and
    // taking 1 off from 1 on: the value those steps give one by one, in fewer
    // dependent operations where they stay within one octave.
    static float advancePhase (float phase, float inc, int samples) noexcept;

    // Samples until the next coefficient update.
    int updateCountdown() const noexcept { return counter; }

    // Both chains' coefficients: lane 0 chain 1, lane 1 chain 2 (lanes 2 and 3 unused).
    const float (&a1Lanes() const noexcept)[4] { return a1; }
    const float (&m1Lanes() const noexcept)[4] { return m1; }

    // The sections' states: the states of sections k and k + 3 (k = 1 to 3)
    // share a row, lanes 0 and 1 section k of chains 1 and 2, lanes 2 and 3
    // section k + 3.
    const float (&firstStates() const noexcept)[3][4] { return ic1; }
    const float (&secondStates() const noexcept)[3][4] { return ic2; }

private:
    static constexpr int maxUpdates = controlBlock / 16 + 2;

    alignas (16) float a1[4] = {}, a2[4] = {}, a3[4] = {}, m1[4] = {};
    alignas (16) float ic1[3][4] = {}, ic2[3][4] = {};
    float phase = 0;
    int phaseBehind = 0; // samples since phase, which the next update adds
    int counter = 0;
    double sampleRate = 44100.0;
    float invSampleRate = 1.0f / 44100.0f;

    // The coefficients (updates[u].to) at count LFO phases, at most one per
    // 16 samples of a chunk.
    void coefficientsAt (const float* phases, PhaserUpdate* updates, int count) const noexcept;
};

template <>
void PhaserStage::run<Isa::sse2> (Chunk&, int, int, bool) noexcept;
template <>
void PhaserStage::run<Isa::avx2> (Chunk&, int, int, bool) noexcept;
} // namespace dsp
} // namespace quillow
