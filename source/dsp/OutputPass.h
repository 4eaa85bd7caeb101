#pragma once

namespace quillow
{
// The processor's last pass over a run of output (at most 64 samples): with
// mix and output gain standing still and no bypass fade, out = gain * (dry +
// mix * (processed - dry)). The meters' weighted sums and the peak come from
// the same loop, while the samples are in registers: four lanes on any
// x86-64, eight where the processor has AVX2. Audio thread only.

namespace dsp::outputPass
{
// One run's weighted sums of L*R, L*L and R*R.
struct Sums
{
    float lr = 0.0f, ll = 0.0f, rr = 0.0f;
};

struct Settled
{
    float mix = 1.0f, gain = 1.0f;
};

// Mixes left and right in place, then measures the result: returns its peak
// |sample| and sets sums, each sample weighted by weights[i].
float mix (float* left, float* right, const float* processedLeft, const float* processedRight, int count, Settled settled,
           const float* weights, Sums& sums) noexcept;

// Measures left and right as they are, the same way.
float measure (const float* left, const float* right, int count, const float* weights, Sums& sums) noexcept;
} // namespace dsp::outputPass
} // namespace quillow
