#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
// CHORUS: voice I, voice II or both, each two taps of the mid swept in
// opposite directions by a triangle LFO, then smoothed by two one-poles.
class ChorusStage
{
public:
    void prepare (double sampleRate, float maxReadDelay) noexcept;
    void clear() noexcept;

    // Fills the chunk's sIn, aIn and aGain for samples begin..end-1 with
    // chorus type `type` (0 "I", 1 "II", 2 "I+II").
    template <Isa>
    void run (Chunk&, int begin, int end, int type) noexcept;

    // The LFO phase of voice I (0) or II (1).
    float voicePhase (int voice) const noexcept { return phase[voice]; }

    // The smoothers' states, [stage][lane] with lanes voice I tap 0, voice I
    // tap 1, voice II tap 0, voice II tap 1 (an unselected voice's lanes stay 0).
    const float (&smoothers() const noexcept)[2][4] { return smoother; }

private:
    float phase[2] = { 0, 0 };
    alignas (16) float smoother[2][4] = {};
    float smootherCoef = 0;
    float invSampleRate = 1.0f / 44100.0f;
    float msToSamples = 44.1f;
    float maxReadDelay = 0;
    // Whether the taps' delays can reach past 1 .. maxReadDelay and need
    // clamping (not at any usual sample rate).
    bool clampDelays = true;
};

template <>
void ChorusStage::run<Isa::sse2> (Chunk&, int, int, int) noexcept;
template <>
void ChorusStage::run<Isa::avx2> (Chunk&, int, int, int) noexcept;
} // namespace dsp
} // namespace quillow
