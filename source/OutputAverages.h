#pragma once

#include "dsp/Lanes.h"

#include <cmath>

// Running averages of L*R, L*L and R*R of the output (about 300 ms), from
// which the display's correlation reading is taken. Audio thread only.
struct OutputAverages
{
    float avgLR = 0.0f, avgLL = 0.0f, avgRR = 0.0f;
    float meterCoef = 0.0f;

    void setSampleRate (double sampleRate) noexcept
    {
        meterCoef = (float) std::exp (-1.0 / (300.0 * sampleRate * 0.001));
    }

    // The three averages step side by side in one vector, each exactly as
    // avg = x + (avg - x) * coef on its own.
    void add (const float* left, const float* right, int count) noexcept
    {
        using qd::lanes::F4;
        F4 avg = { avgLR, avgLL, avgRR, 0.0f };
        for (int i = 0; i < count; ++i)
        {
            const float l = left[i], r = right[i];
            const F4 x = F4 { l, l, r, 0.0f } * F4 { r, l, r, 0.0f };
            avg = x + (avg - x) * meterCoef;
        }
        avgLR = avg[0];
        avgLL = avg[1];
        avgRR = avg[2];
    }

    void clear() noexcept { avgLR = avgLL = avgRR = 0.0f; }

    // Too little signal to judge reads as fully correlated. Non-finite
    // averages are dropped here so one bad block cannot stick.
    float correlation() noexcept
    {
        if (! std::isfinite (avgLL + avgRR))
            clear();

        const float power = avgLL * avgRR;
        return power > 1.0e-12f ? avgLR / std::sqrt (power) : 1.0f;
    }
};
