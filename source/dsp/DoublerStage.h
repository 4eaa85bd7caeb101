#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"
#include "dsp/RandomLfo.h"

namespace quillow
{
namespace dsp
{
// DOUBLE: two taps of the mid, each at a delay that a random LFO moves
// around its centre (11 and 17 ms).
class DoublerStage
{
public:
    void prepare (double sampleRate, float maxReadDelay) noexcept;
    void clear() noexcept;

    // Fills the chunk's sIn, aIn and aGain for samples begin..end-1.
    template <Isa>
    void run (Chunk&, int begin, int end) noexcept;

    const RandomLfo& firstLfo() const noexcept { return lfo1; }
    const RandomLfo& secondLfo() const noexcept { return lfo2; }

private:
    RandomLfo lfo1, lfo2;
    float lfoInc1 = 0, lfoInc2 = 0; // LFO rates / sr
    float msToSamples = 44.1f;
    float maxReadDelay = 0;
};

template <>
void DoublerStage::run<Isa::sse2> (Chunk&, int, int) noexcept;
template <>
void DoublerStage::run<Isa::avx2> (Chunk&, int, int) noexcept;
} // namespace dsp
} // namespace quillow
