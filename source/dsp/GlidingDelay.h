#pragma once

#include "dsp/Chunk.h"
#include "dsp/InstructionSet.h"

namespace quillow
{
namespace dsp
{
// The delay that spread and Haas read the lines at: it glides towards the
// width's target (120 ms time constant) and is read with four-point
// Lagrange weights, kept while the delay stands still.
class GlidingDelay
{
public:
    // Spread's target (6 ms at full width) or Haas's (haasDelayMs).
    enum class Target
    {
        spread,
        haas
    };

    explicit GlidingDelay (Target t) noexcept : target (t) {}

    void prepare (double sampleRate) noexcept;

    // Jumps to the target for the width `wide`.
    void restart (float wide) noexcept;

    // Reads the mid line, and the side line when side is given, at the
    // gliding delay for samples begin..end-1.
    template <Isa>
    void read (const Chunk&, int begin, int end, float* mid, float* side) noexcept;

    // The delay now, in samples.
    float samples() const noexcept { return delay; }

private:
    Target target;
    float delay = 0;
    float smooth = 0;
    double sampleRate = 44100.0;
    float srF = 44100.0f;
    // The cached weights and the delay they are for.
    float cubicD = -1.0f;
    int cubicN = 0;
    float cubicW[4] = { 1, 0, 0, 0 };

    template <Isa>
    bool glide (const Chunk&, int begin, int end, float* D) noexcept;
    template <Isa>
    void readStill (const Chunk&, const float* line, int begin, int end, float* out) const noexcept;
};

template <>
void GlidingDelay::read<Isa::sse2> (const Chunk&, int, int, float*, float*) noexcept;
template <>
void GlidingDelay::read<Isa::avx2> (const Chunk&, int, int, float*, float*) noexcept;
} // namespace dsp
} // namespace quillow
