#include "dsp/LowCut.h"

namespace quillow
{
namespace dsp
{
namespace
{
// Damping of the two sections of the fourth-order Butterworth low cut.
constexpr float kDamping1 = 1.847759f;   // 2 cos (pi / 8)
constexpr float kDamping2 = 0.76536685f; // 2 cos (3 pi / 8)
} // namespace

void LowCut::clear() noexcept
{
    sections[0].clear();
    sections[1].clear();
}

void LowCut::setCutoff (float hz) noexcept
{
    sections[0].setCoefficients (Svf::HighPass, hz, kDamping1, sampleRate);
    sections[1].setCoefficients (Svf::HighPass, hz, kDamping2, sampleRate);
}
} // namespace dsp
} // namespace quillow
