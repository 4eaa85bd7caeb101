#include "gl/ColourRamps.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillow
{
namespace
{
// Key colours per material: dark, middle, light.
struct Keys
{
    const char* dark;
    const char* middle;
    const char* light;
};

constexpr std::array<Keys, 10> kMaterials { {
    { "0a3006", "5ae03a", "d8ffb0" }, // body, legs, arms, antenna, eyelids
    { "4a0628", "ff4fb8", "ffc8ea" }, // lips
    { "000000", "14081a", "2a1030" }, // inside of the mouth
    { "3a4670", "dfe8ff", "ffffff" }, // eye white
    { "000010", "10101c", "5a6ab0" }, // pupils and closed-eye marks
    { "4a4638", "fff3d6", "ffffff" }, // teeth
    { "3a0612", "ff7a9a", "ffd0dc" }, // tongue
    { "40040e", "ff3050", "ffc0c8" }, // left hand
    { "04304a", "30d0ff", "d0f6ff" }, // right hand
    { "4a3a00", "ffe000", "fff8c0" }, // antenna ball
} };

std::array<float, 3> rgb (const char* hex)
{
    const auto v = (uint32_t) juce::String (hex).getHexValue32();
    return { (float) ((v >> 16) & 0xff) / 255.0f, (float) ((v >> 8) & 0xff) / 255.0f, (float) (v & 0xff) / 255.0f };
}

std::array<float, 240> buildRamps()
{
    std::array<float, 240> table {};
    for (size_t m = 0; m < kMaterials.size(); ++m)
    {
        const auto c0 = rgb (kMaterials[m].dark), c1 = rgb (kMaterials[m].middle), c2 = rgb (kMaterials[m].light);
        for (size_t k = 0; k < 8; ++k)
        {
            const auto f = (float) k / 7.0f;
            for (size_t ch = 0; ch < 3; ++ch)
            {
                float v;
                if (k == 7)
                    v = c2[ch] + 0.55f * (1.0f - c2[ch]); // highlight: the light key brightened towards white
                else if (f < 0.5f)
                    v = c0[ch] + 2.0f * f * (c1[ch] - c0[ch]);
                else
                    v = c1[ch] + 2.0f * (f - 0.5f) * (c2[ch] - c1[ch]);
                table[(m * 8 + k) * 3 + ch] = v;
            }
        }
    }
    return table;
}
} // namespace

const std::array<float, 240>& gl::colourRamps()
{
    static const auto table = buildRamps();
    return table;
}
} // namespace quillow
