#pragma once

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

    void add (float left, float right) noexcept
    {
        avgLR = follow (avgLR, left * right);
        avgLL = follow (avgLL, left * left);
        avgRR = follow (avgRR, right * right);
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

private:
    float follow (float average, float x) const noexcept { return x + (average - x) * meterCoef; }
};
