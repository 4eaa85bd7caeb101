#pragma once

#include "dsp/Chunk.h"
#include "dsp/GlidingDelay.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
// HAAS: one channel delayed by 0.3 to 30 ms with the width; with MONO SAFE
// on, the delayed mid goes into the side instead.
class HaasStage
{
public:
    void prepare (double sampleRate) noexcept { delay.prepare (sampleRate); }
    void restart (float wide) noexcept { delay.restart (wide); }

    // Fills the chunk's sIn, aIn and aGain for samples begin..end-1, the
    // delay on the left channel when left is set, else on the right.
    template <Isa>
    void run (Chunk&, int begin, int end, bool left) noexcept;

    float delaySamples() const noexcept { return delay.samples(); }

private:
    GlidingDelay delay { GlidingDelay::Target::haas };
};

template <>
void HaasStage::run<Isa::sse2> (Chunk&, int, int, bool) noexcept;
template <>
void HaasStage::run<Isa::avx2> (Chunk&, int, int, bool) noexcept;
} // namespace dsp
} // namespace quillow
