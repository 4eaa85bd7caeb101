#pragma once

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace dsp
{
// A trapezoidal state-variable filter section: the low cut's high passes
// and the phaser's all-passes take their coefficients from here. Inline, so
// the phaser's updates keep them in their own loops; include this before
// any AVX2 region.
struct Svf
{
    enum
    {
        HighPass = 1,
        AllPass = 6
    };
    int type = HighPass;
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, m0 = 1, m1 = 0, m2 = 0;
    float ic1eq = 0, ic2eq = 0;
    void clear() noexcept { ic1eq = ic2eq = 0.0f; }

    // The tangent's argument for the corner f, clamped to [5, 0.49 sr].
    static double tangentArgument (float f, double sampleRate) noexcept
    {
        constexpr double kPi = 3.14159265358979323846;
        const float hi = (float) (0.49 * sampleRate);
        const float fc = std::min (std::max (f, 5.0f), hi);
        return kPi * (double) fc / sampleRate;
    }

    // g for the corner f: the tangent in double.
    static float gFor (float f, double sampleRate) noexcept { return (float) std::tan (tangentArgument (f, sampleRate)); }

    void setCoefficientsForG (int newType, float newG, float newK) noexcept
    {
        type = newType;
        g = newG;
        k = newK;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        m0 = 1.0f;
        if (type == HighPass)
        {
            m1 = -k;
            m2 = -1.0f;
        }
        else
        {
            m1 = -2.0f * k;
            m2 = 0.0f;
        }
    }

    void setCoefficients (int newType, float f, float newK, double sampleRate) noexcept
    {
        setCoefficientsForG (newType, gFor (f, sampleRate), newK);
    }
};
} // namespace dsp
} // namespace quillow
