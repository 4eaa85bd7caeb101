#pragma once

#include "dsp/SampleMath.h"

namespace quillow
{
namespace dsp
{
// A second-order all-pass section of spread's chains: y = c y2 + x2 - c x.
struct AllPass2
{
    float c = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

    QD_INLINE float process (float x) noexcept
    {
        const float y = flush (c * y2 + x2 - c * x);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
} // namespace dsp
} // namespace quillow
