#include "CrtTestImages.h"

#include "render/Crt.h"
#include "render/GradeRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace quillow;
using namespace quillow::crttest;

namespace
{
// A canvas of the given kind: noise, a gradient through every hue and grey, or
// flat panels of colours the screen draws, with sharp edges for the glow.
juce::Image canvasOf (const juce::String& kind, int scale)
{
    auto image = canvasForScale (scale);
    if (kind == "noise")
    {
        fillNoise (image, 11);
    }
    else if (kind == "gradient")
    {
        juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                auto* p = data.getPixelPointer (x, y);
                p[0] = (uint8_t) (x * 255 / image.getWidth());
                p[1] = (uint8_t) (y * 255 / image.getHeight());
                p[2] = (uint8_t) ((x + y) & 255);
                p[3] = 255;
            }
    }
    else
    {
        fill (image, image.getBounds(), { 20, 16, 90 });
        fill (image, { 6 * scale, 21 * scale, 308 * scale, 118 * scale }, { 0, 0, 0 });
        fill (image, { 83 * scale, 142 * scale, 114 * scale, 29 * scale }, { 255, 224, 0 });
        fill (image, { 150 * scale, 40 * scale, 30 * scale, 60 * scale }, { 157, 255, 106 });
        fill (image, { 280 * scale, 6 * scale, 34 * scale, 12 * scale }, { 255, 255, 255 });
    }
    return image;
}

// The grading as a table lookup, the way the composite was made before the
// vector kernel: a 64 KB table of graded channels by luma and channel.
void gradeRowByTable (const uint8_t* in, const uint8_t* glow, uint8_t* out, int pixels, int saturation, int contrast)
{
    static std::vector<int8_t> table (256 * 256);
    for (int luma = 0; luma < 256; ++luma)
        for (int channel = 0; channel < 256; ++channel)
        {
            const auto v = ((luma + (((channel - luma) * saturation) >> 8) - 128) * contrast) >> 8;
            table[(size_t) (luma * 256 + channel)] = (int8_t) std::clamp (v, -128, 127);
        }

    const auto light = [] (int graded, int g) { return (uint8_t) std::min (graded + (((127 - graded) * g) >> 8) + 128, 255); };
    for (int x = 0; x < pixels; ++x, in += 4, glow += 4, out += 4)
    {
        const int b = in[0], g = in[1], r = in[2];
        const auto* graded = table.data() + ((54 * r + 183 * g + 19 * b) >> 8) * 256;
        out[0] = light (graded[b], glow[0]);
        out[1] = light (graded[g], glow[1]);
        out[2] = light (graded[r], glow[2]);
        out[3] = 255;
    }
}

// FNV-1a over the pixel bytes, row by row.
juce::String digestOf (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = data.getLinePointer (y);
        for (int i = 0; i < image.getWidth() * 4; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }
    return juce::String::toHexString ((juce::int64) hash);
}
} // namespace

// The composite of each canvas, scale and mode, byte for byte as the
// table-driven grading made it before the vector kernel replaced it.
TEST (CrtKernel, CompositesStayByteForByteAsTheyWere)
{
    struct Case
    {
        const char* kind;
        int scale;
        CrtMode mode;
        const char* digest;
    };
    const Case cases[] = {
        { "noise", 1, CrtMode::strong, "ff2c26980fe64823" },
        { "noise", 3, CrtMode::light, "f3a2f24b393ef9a0" },
        { "noise", 4, CrtMode::strong, "2b9d7463ad491f69" },
        { "gradient", 2, CrtMode::light, "7a8fa655531976fa" },
        { "gradient", 4, CrtMode::light, "29d15ad2c297dad6" },
        { "panels", 1, CrtMode::light, "b00ddd6f411b178f" },
        { "panels", 3, CrtMode::strong, "7402e4657f409d7e" },
        { "panels", 4, CrtMode::light, "ff0605901d55f36a" },
    };

    for (const auto& c : cases)
    {
        const auto canvas = canvasOf (c.kind, c.scale);
        Crt crt;
        crt.update (canvas, juce::RectangleList<int> (canvas.getBounds()), c.mode, c.scale);
        EXPECT_EQ (digestOf (crt.compositeImage()), juce::String (c.digest)) << c.kind << " x" << c.scale << " mode " << (int) c.mode;
    }
}

// Every colour, under glows that sweep their range and are blended between
// two glow rows, graded by each instruction set this processor has, against
// the table; the row lengths leave tails.
TEST (CrtKernel, GradesEveryColourAsTheTableDoes)
{
    constexpr int colours = 1 << 24;
    std::vector<uint8_t> in ((size_t) colours * 4), upper (in.size()), lower (in.size()), glow (in.size()), expected (in.size()), got (in.size());
    for (int i = 0; i < colours; ++i)
    {
        const auto at = (size_t) i * 4;
        in[at] = (uint8_t) i;
        in[at + 1] = (uint8_t) (i >> 8);
        in[at + 2] = (uint8_t) (i >> 16);
        in[at + 3] = (uint8_t) (i * 5);
        for (size_t c = 0; c < 4; ++c)
        {
            upper[at + c] = (uint8_t) (i * 7 + (int) c * 91);
            lower[at + c] = (uint8_t) (i * 13 + (int) c * 37);
        }
    }

    const auto isas = dsp::availableIsas();

    for (const auto lowerWeight : { 0, 181 })
    {
        for (size_t i = 0; i < glow.size(); ++i)
            glow[i] = (uint8_t) ((upper[i] * (256 - lowerWeight) + lower[i] * lowerWeight) >> 8);

        for (const auto& [saturation, contrast] : { std::pair { 294, 276 }, std::pair { 269, 264 } })
        {
            gradeRowByTable (in.data(), glow.data(), expected.data(), colours, saturation, contrast);
            for (const auto isa : isas)
            {
                std::fill (got.begin(), got.end(), 0);
                constexpr int row = 1283; // odd, so every form runs its tail
                for (int start = 0; start < colours; start += row)
                {
                    const auto at = (size_t) start * 4;
                    gradeRow (in.data() + at, { upper.data() + at, lower.data() + at, lowerWeight }, got.data() + at,
                              std::min (row, colours - start), saturation, contrast, isa);
                }
                EXPECT_TRUE (got == expected) << "instruction set " << (int) isa << ", saturation " << saturation
                                              << ", lower glow weight " << lowerWeight;
            }
        }
    }
}
