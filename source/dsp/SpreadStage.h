#pragma once

#include "dsp/AllPass2.h"
#include "dsp/Chunk.h"
#include "dsp/GlidingDelay.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
// SPREAD: the delayed mid through a chain of four all-pass sections; with
// MONO SAFE off the delayed side runs through a second chain and adds to the mid.
class SpreadStage
{
public:
    void prepare (double sampleRate) noexcept;
    void clear() noexcept;
    // Only the side's chain: it starts from silence when MONO SAFE goes off.
    void clearSide() noexcept;
    void restart (float wide) noexcept { delay.restart (wide); }

    // Fills the chunk's sIn, aIn and aGain for samples begin..end-1.
    template <Isa>
    void run (Chunk&, int begin, int end, bool addMid) noexcept;

    float delaySamples() const noexcept { return delay.samples(); }
    const AllPass2 (&midChain() const noexcept)[4] { return mid; }
    const AllPass2 (&sideChain() const noexcept)[4] { return side; }

private:
    AllPass2 mid[4], side[4];
    GlidingDelay delay { GlidingDelay::Target::spread };
};

template <>
void SpreadStage::run<Isa::sse2> (Chunk&, int, int, bool) noexcept;
template <>
void SpreadStage::run<Isa::avx2> (Chunk&, int, int, bool) noexcept;
} // namespace dsp
} // namespace quillow
