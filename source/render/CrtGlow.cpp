/*
 * Turns the canvas into a soft, blurred glow picture that can be read back at canvas resolution. A
 * rebuild averages the canvas into a coarse grid of RGB floats, blurs that along rows and then
 * down columns, grades the colours and stretches each grid row to the canvas width. Vertical
 * stretching is left to the reader: rowsAt hands out two neighbouring rows and the fraction
 * between them. It relies on the row layout set by the last rebuild, so a rebuild must come first,
 * with the same pixelScale.
 */
#include "render/CrtGlow.h"
#include "dsp/InstructionSet.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillow
{
namespace
{
// A cell spans 2 * pixelScale canvas pixels each way, so at pixelScale 2 the grid covers 640 by
// 400.
constexpr int kGridW = 160;
constexpr int kGridH = 100;
constexpr int kChannels = 3;
constexpr int kRowFloats = kGridW * kChannels;
constexpr int kSpreadStep = 8;

// Where a canvas coordinate falls between two glow cells: the left cell and an 8-bit fraction.
struct CellPosition
{
    // The fraction, 0 to 255, is the weight of the cell to the right or below.
    int cell, fraction;
};

// Measures between cell centres, hence the two halves. With pixelScale 2, pixel 5 gives 5.5 / 4 -
// 0.5 = 0.875: cell 0, fraction 224. Callers pass a lastPosition just under the last cell, so that
// cell + 1 is still inside the grid.
CellPosition cellPosition (int pixel, int pixelScale, double lastPosition)
{
    const auto g = std::clamp ((pixel + 0.5) / (2.0 * pixelScale) - 0.5, 0.0, lastPosition);
    const auto cell = (int) g;
    return { cell, (int) std::floor ((g - cell) * 256.0) };
}

uint32_t byteOf (float v)
{
    return (uint32_t) std::min (std::max ((int) (v * 255.0f + 0.5f), 0), 255);
}

// The row loops, built for each instruction set from CrtGlowRows.inc, where
// plain loops become vectors of the set's width.
template <dsp::Isa>
void spreadRowFor (const float* cells, const int* runStart, const float* __restrict rightWeight, uint32_t* __restrict dest);
template <dsp::Isa>
void blurRowFor (const std::array<const float*, 5>& taps, float* dest);

#define QD_RUN_FILE "render/CrtGlowRows.inc"
#include "dsp/BuildForEachIsa.inc"

// The AVX2 copies where the processor has AVX2.
const auto spreadRow = dsp::widestIsa() >= dsp::Isa::avx2 ? spreadRowFor<dsp::Isa::avx2> : spreadRowFor<dsp::Isa::sse2>;
const auto blurRow = dsp::widestIsa() >= dsp::Isa::avx2 ? blurRowFor<dsp::Isa::avx2> : blurRowFor<dsp::Isa::sse2>;
} // namespace

// Each step works on what the one before left in grid, so the order matters.
void CrtGlow::rebuild (const juce::Image& canvasImage, int pixelScale, float strength)
{
    sample (canvasImage, pixelScale);
    blurAlongRows();
    blurDownColumns();
    grade (strength);
    spread (canvasImage.getWidth(), pixelScale);
}

// The pointers lead into rows and hold until a rebuild with another width or scale resizes it.
GlowRows CrtGlow::rowsAt (int x, int y, int pixelScale) const
{
    const auto position = cellPosition (y, pixelScale, kGridH - 1.001);
    const auto* upper = rows.data() + (size_t) position.cell * (size_t) rowBytes + (size_t) x * 4;
    return { upper, upper + rowBytes, position.fraction };
}

void CrtGlow::sample (const juce::Image& canvasImage, int pixelScale)
{
    const juce::Image::BitmapData canvas (canvasImage, juce::Image::BitmapData::readOnly);
    const auto step = 2 * pixelScale;
    grid.resize ((size_t) kGridH * kRowFloats);

    // Each cell is the mean of four canvas pixels, pixelScale apart.
    for (int row = 0; row < kGridH; ++row)
    {
        // Clamping repeats the last line or column where the canvas is smaller than the grid's
        // area. With pixelScale 2, column 3 reads x = 12 and 14.
        const uint8_t* lines[2] = { canvas.getLinePointer (std::min (step * row, canvas.height - 1)),
                                    canvas.getLinePointer (std::min (step * row + pixelScale, canvas.height - 1)) };
        auto* cells = grid.data() + (size_t) row * kRowFloats;

        for (int column = 0; column < kGridW; ++column)
        {
            const int xs[2] = { std::min (step * column, canvas.width - 1), std::min (step * column + pixelScale, canvas.width - 1) };
            int sum[3] = { 0, 0, 0 };

            for (const auto* line : lines)
            {
                for (const auto x : xs)
                {
                    const auto* p = line + x * canvas.pixelStride;
                    // Pixels are stored blue first, while the grid keeps red first.
                    sum[0] += p[2];
                    sum[1] += p[1];
                    sum[2] += p[0];
                }
            }

            // Four samples of up to 255 sum to 1020, so cells lie in 0 to 1.
            for (int c = 0; c < kChannels; ++c)
                cells[column * kChannels + c] = (float) sum[c] / 1020.0f;
        }
    }
}

void CrtGlow::blurAlongRows()
{
    swap.resize (grid.size());

    // Each row is padded with copies of its end cells so every tap is in range.
    std::array<float, kRowFloats + 4 * kChannels> padded;
    // Tap 2 is the cell itself, the others its neighbours up to two cells away. Tap 4 starts 12
    // floats in, which leaves exactly one row's length before the end of padded.
    std::array<const float*, 5> taps;
    for (int tap = 0; tap < 5; ++tap)
        taps[(size_t) tap] = padded.data() + tap * kChannels;

    for (int row = 0; row < kGridH; ++row)
    {
        const auto* cells = grid.data() + (size_t) row * kRowFloats;
        const auto* lastCell = cells + kRowFloats - kChannels;
        for (int i = 0; i < 2; ++i)
        {
            std::copy (cells, cells + kChannels, padded.begin() + i * kChannels);
            std::copy (lastCell, lastCell + kChannels, padded.end() - (i + 1) * kChannels);
        }
        std::copy (cells, cells + kRowFloats, padded.begin() + 2 * kChannels);
        blurRow (taps, swap.data() + (size_t) row * kRowFloats);
    }

    std::swap (grid, swap);
}

void CrtGlow::blurDownColumns()
{
    swap.resize (grid.size());

    // Rows past the grid's edges are its first and last.
    for (int row = 0; row < kGridH; ++row)
    {
        std::array<const float*, 5> taps;
        // Row 0 reads rows 0, 0, 0, 1 and 2. The result goes to swap because later rows still need
        // the unblurred ones above them.
        for (int tap = 0; tap < 5; ++tap)
            taps[(size_t) tap] = grid.data() + (size_t) std::clamp (row + tap - 2, 0, kGridH - 1) * kRowFloats;
        blurRow (taps, swap.data() + (size_t) row * kRowFloats);
    }

    std::swap (grid, swap);
}

// Brightens, then pushes each channel away from the luma for stronger colour. A cell of 0.4, 0.2,
// 0.2 becomes 0.6, 0.3, 0.3 with luma 0.364, then about 0.671, 0.281, 0.281. Clamping comes before
// strength, so strength is the ceiling of the result.
void CrtGlow::grade (float strength)
{
    for (size_t i = 0; i < grid.size(); i += kChannels)
    {
        float* rgb = grid.data() + i;
        for (int c = 0; c < kChannels; ++c)
            rgb[c] *= 1.5f;

        const auto luma = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
        for (int c = 0; c < kChannels; ++c)
            rgb[c] = std::clamp ((rgb[c] - luma) * 1.3f + luma, 0.0f, 1.0f) * strength;
    }
}

void CrtGlow::spread (int width, int pixelScale)
{
    // The column map depends only on width and scale, so it is kept between rebuilds.
    if (rowBytes != width * 4 || mappedScale != pixelScale)
        mapColumns (width, pixelScale);

    // Going from top to bottom, a row overwrites anything the row above spilled past its end.
    for (int row = 0; row < kGridH; ++row)
        spreadRow (grid.data() + (size_t) row * kRowFloats, runStart.data(), rightWeight.data(),
                   reinterpret_cast<uint32_t*> (rows.data() + (size_t) row * (size_t) rowBytes));
}

void CrtGlow::mapColumns (int width, int pixelScale)
{
    rowBytes = width * 4;
    mappedScale = pixelScale;
    // The spare kSpreadStep pixels, like those in rightWeight, leave room past the last column.
    rows.resize ((size_t) kGridH * (size_t) rowBytes + kSpreadStep * 4);

    // Columns only move right as the cell grows, so each cell's columns are one run.
    runStart.assign (kGridW, width);
    rightWeight.assign ((size_t) (width + kSpreadStep), 0.0f);
    // Going right to left leaves each cell with its leftmost column. With width 8 and pixelScale
    // 1, the first four cells start at 0, 3, 5 and 7, and the rest stay at 8. The last cell is
    // never a left cell, so its start stays at width and closes the run before it.
    for (int x = width - 1; x >= 0; --x)
    {
        const auto position = cellPosition (x, pixelScale, kGridW - 1.001);
        runStart[(size_t) position.cell] = x;
        rightWeight[(size_t) x] = (float) position.fraction / 256.0f;
    }
    // A cell without columns takes the next cell's start, which makes its run empty and keeps the
    // starts in ascending order.
    for (int cell = kGridW - 2; cell >= 0; --cell)
        runStart[(size_t) cell] = std::min (runStart[(size_t) cell], runStart[(size_t) cell + 1]);
}
} // namespace quillow
