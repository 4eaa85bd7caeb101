#include "render/BlendRow.h"

#include "support/Noise.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quillow;

// Window pixels under the flicker's shade and the overlay, against the
// framework's own blend: every overlay alpha over every channel value, and
// noise, through each instruction set this processor has, with rows that
// leave tails.
TEST (BlendRow, BlendsAsTheFrameworkDoes)
{
    constexpr int pixels = 256 * 256 * 4;
    std::vector<uint8_t> under ((size_t) pixels * 4), over (under.size()), expected (under.size()), got (under.size());
    testsupport::WhiteNoise noise (5);
    for (int i = 0; i < pixels; ++i)
    {
        auto* u = under.data() + (size_t) i * 4;
        auto* o = over.data() + (size_t) i * 4;
        const auto alpha = i & 255;
        for (int c = 0; c < 3; ++c)
        {
            u[c] = (uint8_t) (i < pixels / 2 ? (i >> 8) & 255 : (noise.next() + 1.0f) * 127.99f);
            o[c] = (uint8_t) ((noise.next() + 1.0f) * 0.5f * (float) alpha); // premultiplied
        }
        u[3] = (uint8_t) (i < pixels / 4 ? 255 : (noise.next() + 1.0f) * 127.99f);
        o[3] = (uint8_t) alpha;
    }

    const auto isas = availableVectorIsas();

    for (const auto shadeAlpha : { 0, 3, 255 })
    {
        const auto shade = juce::Colours::black.withAlpha ((uint8_t) shadeAlpha).getPixelARGB();
        for (int i = 0; i < pixels; ++i)
        {
            juce::PixelARGB pixel, overlay;
            std::memcpy (&pixel, under.data() + (size_t) i * 4, 4);
            std::memcpy (&overlay, over.data() + (size_t) i * 4, 4);
            pixel.blend (shade);
            pixel.blend (overlay);
            std::memcpy (expected.data() + (size_t) i * 4, &pixel, 4);
        }

        for (const auto isa : isas)
        {
            std::fill (got.begin(), got.end(), 0);
            constexpr int row = 1283;
            for (int start = 0; start < pixels; start += row)
            {
                const auto at = (size_t) start * 4;
                blendRow (under.data() + at, over.data() + at, got.data() + at, std::min (row, pixels - start), (uint8_t) shadeAlpha, isa);
            }
            EXPECT_TRUE (got == expected) << "instruction set " << (int) isa << ", shade " << shadeAlpha;
        }
    }
}
