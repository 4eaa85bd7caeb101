#pragma once

#include "dsp/Svf.h"

namespace quillow
{
namespace dsp
{
// The mono-bass low cut on the output's side: a fourth-order Butterworth
// high pass as two SVF sections.
class LowCut
{
public:
    void prepare (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void clear() noexcept;
    void setCutoff (float hz) noexcept;

    Svf& first() noexcept { return sections[0]; }
    Svf& second() noexcept { return sections[1]; }
    const Svf& first() const noexcept { return sections[0]; }
    const Svf& second() const noexcept { return sections[1]; }

private:
    Svf sections[2];
    double sampleRate = 44100.0;
};
} // namespace dsp
} // namespace quillow
