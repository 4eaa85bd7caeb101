#include "render/CrtOverlay.h"
#include "dsp/InstructionSet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace quillow
{
namespace
{
uint8_t toByte (double v)
{
    return (uint8_t) std::min (std::max ((int) (v * 255.0 + 0.5), 0), 255);
}

// The glare's strength at squared distance e2 from its centre, zero outside it.
double glareAt (double e2)
{
    return e2 < 0.20106253 ? (std::sqrt (e2) / -1.18 / 0.38 + 1.0) * 0.09 : 0.0;
}

// Fine pixel scales ask for more scanlines than a small window can show; halve until each
// has at least 2.5 physical rows.
int scanlineCount (int pixelScale, int physicalHeight)
{
    auto count = 200 * pixelScale;

    if (pixelScale >= 2)
    {
        while ((double) physicalHeight / count < 2.5)
        {
            const auto before = count;
            count /= 2;

            if (before <= 401)
                break;
        }
    }

    return count;
}

// The byte of column x's pixels that the stripe lights: red, green and blue in turn.
uint32_t stripeMaskOf (int x)
{
    return 0xFFu << (8 * (2 - x % 3));
}

// One overlay pixel: the stripe's value in the byte `stripeMask` picks, the
// other value in the other two colour bytes. Always inlined, for the vector loops.
inline __attribute__ ((always_inline)) uint32_t packPixel (uint32_t lit, uint32_t other, uint32_t alpha, uint32_t stripeMask)
{
    return alpha << 24 | ((lit * 0x010101u) & stripeMask) | ((other * 0x010101u) & ~stripeMask & 0xFFFFFFu);
}

// One overlay pixel the exact way, in doubles, as the plain form computes it.
uint32_t exactPixel (double columnVignette, double columnGlare, uint32_t stripeMask, double rowVignette, double rowGlare,
                     double stripe, double alphaBase)
{
    auto lit = stripe, alpha = alphaBase;

    const auto r2 = columnVignette + rowVignette;
    if (r2 > 0.3364)
    {
        const auto v = std::min ((std::sqrt (r2) - 0.58) / 0.42 * 0.73, 0.73);
        lit *= 1.0 - v;
        alpha = alpha * (1.0 - v) + v;
    }

    // The other channels start at 0, so the glare alone lights them.
    const auto glare = glareAt (columnGlare + rowGlare);
    return packPixel (toByte (lit * (1.0 - glare) + glare), toByte (glare), toByte (alpha * (1.0 - glare) + glare), stripeMask);
}

// One overlay pixel in floats, from the stripe's and the alpha's values before
// the glare lights them, flagging it where a byte may differ from the exact
// form's. Each value comes from a dozen float steps on numbers below 1 (sums
// of squares, so no cancellation before the square roots), each step off by
// at most 6e-8 of its result: times 255 that stays within 1e-4 of the doubles'
// value before the truncation to a byte. So a byte can only differ where its
// value lies within that of a rounding edge, a whole number less a half; the
// flag's limit is ten times wider. Always inlined, or the loops stay scalar.
inline __attribute__ ((always_inline)) uint32_t pixelInFloats (float lit, float alpha, float glare, uint32_t stripeMask, uint8_t& nearEdge)
{
    constexpr auto nearestSafe = 0.5f - 1.0e-3f;
    const auto litValue = (lit * (1.0f - glare) + glare) * 255.0f;
    const auto otherValue = glare * 255.0f;
    const auto alphaValue = (alpha * (1.0f - glare) + glare) * 255.0f;
    // All three lie between 0 and 255, so their bytes need no clamping.
    const auto litByte = (int) (litValue + 0.5f), otherByte = (int) (otherValue + 0.5f), alphaByte = (int) (alphaValue + 0.5f);
    // How far each lies from its byte's middle: a half at the rounding edge.
    const auto litOff = std::abs (litValue - (float) litByte), otherOff = std::abs (otherValue - (float) otherByte);
    const auto alphaOff = std::abs (alphaValue - (float) alphaByte);
    nearEdge = (uint8_t) (std::max (std::max (litOff, otherOff), alphaOff) > nearestSafe);
    return packPixel ((uint32_t) litByte, (uint32_t) otherByte, (uint32_t) alphaByte, stripeMask);
}

inline __attribute__ ((always_inline)) float glareInFloats (float e2)
{
    constexpr auto perDistance = (float) (1.0 / -1.18 / 0.38);
    return e2 < 0.20106253f ? (std::sqrt (e2) * perDistance + 1.0f) * 0.09f : 0.0f;
}

// The float runs, built for each instruction set from CrtOverlayRuns.inc.
template <dsp::Isa>
void overlayRunInFloatsFor (const float* columnVignette, const float* columnGlare, const uint32_t* stripeMask, float rowVignette,
                            float rowGlare, float stripe, float alphaBase, int count, uint32_t* out, uint8_t* nearEdge);
template <dsp::Isa>
void glareRunInFloatsFor (const float* columnGlare, const uint32_t* stripeMask, float rowGlare, float stripe, float alphaBase,
                          int count, uint32_t* out, uint8_t* nearEdge);

#define QD_RUN_FILE "render/CrtOverlayRuns.inc"
#include "dsp/BuildForEachIsa.inc"

// The AVX2 copies where the processor has AVX2.
const auto overlayRunInFloats = dsp::widestIsa() >= dsp::Isa::avx2 ? overlayRunInFloatsFor<dsp::Isa::avx2> : overlayRunInFloatsFor<dsp::Isa::sse2>;
const auto glareRunInFloats = dsp::widestIsa() >= dsp::Isa::avx2 ? glareRunInFloatsFor<dsp::Isa::avx2> : glareRunInFloatsFor<dsp::Isa::sse2>;
} // namespace

juce::Image buildCrtOverlay (int width, int height, CrtMode mode, int pixelScale)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::NativeImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    const auto period = (double) height / scanlineCount (pixelScale, height);
    const auto scanlineStrength = (pixelScale < 3 ? 1.0 : 2.0 / pixelScale) * (mode == CrtMode::strong ? 0.44 : 0.22);
    const auto stripe = mode == CrtMode::strong ? 0.035 : 0.018;

    // Dark length up to t when the second half of every period is dark.
    const auto dark = [period] (double t) {
        return std::floor (t / period) * period / 2 + std::max (std::fmod (t, period) - period / 2, 0.0);
    };

    // Per column: the horizontal halves of the vignette and glare distances, and
    // the byte the stripe lights.
    std::vector<double> columnVignette ((size_t) width), columnGlare ((size_t) width);
    std::vector<float> columnVignetteInFloats ((size_t) width), columnGlareInFloats ((size_t) width);
    std::vector<uint32_t> stripeMask ((size_t) width);
    std::vector<uint8_t> nearEdge ((size_t) width);
    for (int x = 0; x < width; ++x)
    {
        const auto nx = (x + 0.5) / width;
        columnVignette[(size_t) x] = juce::square ((nx - 0.5) / 1.2);
        columnGlare[(size_t) x] = juce::square (nx - 0.24);
        columnVignetteInFloats[(size_t) x] = (float) columnVignette[(size_t) x];
        columnGlareInFloats[(size_t) x] = (float) columnGlare[(size_t) x];
        stripeMask[(size_t) x] = stripeMaskOf (x);
    }

    // Both distances fall and then rise along a row, so in each row the vignette
    // covers a run from each end and the glare one run around its nearest column;
    // the runs' ends are found by halving.
    const auto nearest = [] (const std::vector<double>& distance) { return std::min_element (distance.begin(), distance.end()); };
    const auto vignetteCentre = nearest (columnVignette), glareCentre = nearest (columnGlare);
    const auto column = [&columnVignette] (std::vector<double>::const_iterator at) { return (int) (at - columnVignette.cbegin()); };
    const auto glareColumn = [&columnGlare] (std::vector<double>::const_iterator at) { return (int) (at - columnGlare.cbegin()); };

    for (int y = 0; y < height; ++y)
    {
        const auto scanline = std::clamp (dark (y + 1) - dark (y), 0.0, 1.0) * scanlineStrength;
        const auto ny = (y + 0.5) / height;
        const auto rowVignette = juce::square (ny - 0.5), rowGlare = juce::square (ny - 0.1);
        const auto alphaBase = scanline * (1.0 - stripe) + stripe;
        auto* row = reinterpret_cast<uint32_t*> (data.getLinePointer (y));

        // Untouched by both, the row repeats one pattern of three pixels.
        uint32_t pattern[12];
        for (int x = 0; x < 12; ++x)
            pattern[x] = packPixel (toByte (stripe), 0, toByte (alphaBase), stripeMaskOf (x));
        auto x = 0;
        for (; x + 12 <= width; x += 12)
            std::memcpy (row + x, pattern, sizeof (pattern));
        std::copy (pattern, pattern + (width - x), row + x);

        const auto inVignette = [rowVignette] (double d) { return d + rowVignette > 0.3364; };
        const auto outsideVignette = [rowVignette] (double d) { return ! (d + rowVignette > 0.3364); };
        const auto inGlare = [rowGlare] (double d) { return d + rowGlare < 0.20106253; };
        const auto outsideGlare = [rowGlare] (double d) { return ! (d + rowGlare < 0.20106253); };

        const auto vignetteEnd = column (std::partition_point (columnVignette.cbegin(), vignetteCentre, inVignette));
        const auto vignetteStart = column (std::partition_point (vignetteCentre, columnVignette.cend(), outsideVignette));
        const auto glareStart = glareColumn (std::partition_point (columnGlare.cbegin(), glareCentre, outsideGlare));
        const auto glareEnd = inGlare (*glareCentre) ? glareColumn (std::partition_point (glareCentre, columnGlare.cend(), inGlare))
                                                     : glareStart;

        // The pixels a float pass flagged, again the exact way.
        const auto exactAgain = [&] (int start, int end) {
            const auto* flagsEnd = nearEdge.data() + end;
            for (auto* flag = nearEdge.data() + start; (flag = (uint8_t*) std::memchr (flag, 1, (size_t) (flagsEnd - flag))) != nullptr; ++flag)
            {
                const auto at = (size_t) (flag - nearEdge.data());
                row[at] = exactPixel (columnVignette[at], columnGlare[at], stripeMask[at], rowVignette, rowGlare, stripe, alphaBase);
            }
        };

        const auto vignetteRun = [&] (int start, int end) {
            if (start >= end)
                return;
            overlayRunInFloats (columnVignetteInFloats.data() + start, columnGlareInFloats.data() + start, stripeMask.data() + start,
                                (float) rowVignette, (float) rowGlare, (float) stripe, (float) alphaBase, end - start, row + start,
                                nearEdge.data() + start);
            exactAgain (start, end);
        };
        vignetteRun (0, vignetteEnd);
        vignetteRun (vignetteStart, width);

        const auto start = std::max (glareStart, vignetteEnd), end = std::min (glareEnd, vignetteStart);
        if (start < end)
        {
            glareRunInFloats (columnGlareInFloats.data() + start, stripeMask.data() + start, (float) rowGlare, (float) stripe,
                              (float) alphaBase, end - start, row + start, nearEdge.data() + start);
            exactAgain (start, end);
        }
    }

    return image;
}
} // namespace quillow
