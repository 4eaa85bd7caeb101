#include "render/BlendRow.h"

#include "support/Noise.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace quillow;

// Window pixels under the flicker's shade and the overlay (or none), against
// the framework's own blend: every overlay alpha over every channel value,
// and noise, through each instruction set this processor has, with rows that
// leave tails. Rows are done last first, so a store past a row's end shows
// as a wrong byte in the next row.
TEST (BlendRow, BlendsAsTheFrameworkDoes)
{
    constexpr int pixels = 256 * 256 * 4;
    std::vector<uint8_t> under ((size_t) pixels * 4), over (under.size()), expected ((size_t) pixels * 3), got (expected.size());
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

    const auto isas = dsp::availableIsas();

    for (const auto withOverlay : { true, false })
    {
        for (const auto shadeAlpha : { 0, 3, 255 })
        {
            const auto shade = juce::Colours::black.withAlpha ((uint8_t) shadeAlpha).getPixelARGB();
            for (int i = 0; i < pixels; ++i)
            {
                juce::PixelARGB pixel, overlay (0, 0, 0, 0);
                std::memcpy (&pixel, under.data() + (size_t) i * 4, 4);
                if (withOverlay)
                    std::memcpy (&overlay, over.data() + (size_t) i * 4, 4);
                pixel.blend (shade);
                pixel.blend (overlay);
                std::memcpy (expected.data() + (size_t) i * 3, &pixel, 3);
            }

            for (const auto isa : isas)
            {
                std::fill (got.begin(), got.end(), 0);
                for (const auto row : { 1283, 9 })
                {
                    for (int start = (pixels - 1) / row * row; start >= 0; start -= row)
                    {
                        const auto count = std::min (row, pixels - start);
                        blendRow (under.data() + (size_t) start * 4, withOverlay ? over.data() + (size_t) start * 4 : nullptr,
                                  got.data() + (size_t) start * 3, count, (uint8_t) shadeAlpha, isa);
                    }
                    EXPECT_TRUE (got == expected) << "instruction set " << (int) isa << ", shade " << shadeAlpha
                                                  << ", overlay " << withOverlay << ", row " << row;
                }
            }
        }
    }
}
