#include "render/Crt.h"

#include "render/CrtOverlay.h"
#include "render/GradeRow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quillow
{
namespace
{
constexpr int kGridW = 160;
constexpr int kGridH = 100;
constexpr int kBlurWeights[5] = { 1, 2, 3, 2, 1 };

// Saturation and contrast in 8-bit fixed point, and how strongly the glow lights the picture.
struct Grading
{
    int saturation, contrast;
    float glowStrength;
};

Grading gradingFor (CrtMode mode)
{
    return mode == CrtMode::strong ? Grading { 294, 276, 0.6f } : Grading { 269, 264, 0.3f };
}

// Where a canvas coordinate falls between two glow cells: the left cell and an 8-bit fraction.
struct CellPosition
{
    int cell, fraction;
};

CellPosition cellPosition (int pixel, int pixelScale, double lastPosition)
{
    const auto g = std::clamp ((pixel + 0.5) / (2.0 * pixelScale) - 0.5, 0.0, lastPosition);
    const auto cell = (int) g;
    return { cell, (int) std::floor ((g - cell) * 256.0) };
}

// One row of glow bytes: each pixel between the cells left and right of it,
// with the right one's weight. Plain loops the compiler can turn into vectors.
__attribute__ ((target_clones ("avx2", "default")))
void glowRow (const float* cells, const int* columnCell, const float* rightWeight, int width, uint8_t* dest)
{
    for (int x = 0; x < width; ++x)
    {
        const auto* left = cells + columnCell[x] * 3;
        const auto f = rightWeight[x];

        for (int c = 0; c < 3; ++c)
            dest[4 * x + 2 - c] = (uint8_t) std::clamp ((int) ((left[c] * (1.0f - f) + left[c + 3] * f) * 255.0f + 0.5f), 0, 255);
        dest[4 * x + 3] = 0;
    }
}

void gradeRectangle (const juce::Image::BitmapData& canvas, juce::Image::BitmapData& out,
                     juce::Rectangle<int> area, const std::vector<uint8_t>& glowRows, int pixelScale,
                     const Grading& grading)
{
    const auto rowBytes = (size_t) canvas.width * 4;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // This row's glow is blended between the two nearest glow rows.
        const auto position = cellPosition (y, pixelScale, kGridH - 1.001);
        const auto* upper = glowRows.data() + (size_t) position.cell * rowBytes + (size_t) area.getX() * 4;

        gradeRow (canvas.getPixelPointer (area.getX(), y), { upper, upper + rowBytes, position.fraction },
                  out.getPixelPointer (area.getX(), y), area.getWidth(), grading.saturation, grading.contrast);
    }
}

void copyRectangle (const juce::Image::BitmapData& canvas, juce::Image::BitmapData& out, juce::Rectangle<int> area)
{
    const auto bytes = (size_t) area.getWidth() * (size_t) canvas.pixelStride;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy (out.getPixelPointer (area.getX(), y), canvas.getPixelPointer (area.getX(), y), bytes);
}

// The canvas's changed region, or all of it, kept inside the image.
juce::RectangleList<int> areaToComposite (bool full, const juce::RectangleList<int>& dirty, juce::Rectangle<int> bounds)
{
    auto area = full ? juce::RectangleList<int> (bounds) : dirty;
    area.clipTo (bounds);
    return area;
}

} // namespace

bool Crt::update (const juce::Image& canvasImage, const juce::RectangleList<int>& dirty, CrtMode mode, int pixelScale)
{
    jassert (pixelScale >= 1 && pixelScale <= 4);
    const auto bounds = canvasImage.getBounds();
    const auto sizeChanged = ! composite.isValid() || composite.getBounds() != bounds;
    auto full = mode != lastCrt || sizeChanged;
    lastCrt = mode;
    changedBounds = {};

    if (bounds.isEmpty())
    {
        composite = {};
        return false;
    }

    if (sizeChanged)
        composite = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), false, juce::NativeImageType());

    const juce::Image::BitmapData canvas (canvasImage, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (composite, juce::Image::BitmapData::writeOnly);

    if (mode == CrtMode::off)
    {
        compositeKey.clear();
        const auto todo = areaToComposite (full, dirty, bounds);

        for (const auto& area : todo)
            copyRectangle (canvas, out, area);

        changedBounds = todo.getBounds();
        scaledComposite.markChanged (todo);
        return ! todo.isEmpty();
    }

    const auto key = juce::String (bounds.getWidth()) + "x" + juce::String (bounds.getHeight()) + "/" + juce::String ((int) mode);

    if (key != compositeKey)
    {
        compositeKey = key;
        full = true;
    }

    auto todo = areaToComposite (full, dirty, bounds);
    glowDirty.add (todo);

    // The glow costs a pass over the whole grid, so it follows changes only every second frame.
    auto rebuild = full;

    if (! full)
    {
        rebuild = glowParity != 0 && ! glowDirty.isEmpty();
        glowParity ^= 1;
    }

    if (rebuild)
    {
        makeGlow (canvasImage, pixelScale, mode);

        const auto reach = 6 * pixelScale;
        for (const auto& area : glowDirty)
            todo.add (area.expanded (reach).getIntersection (bounds));

        glowDirty.clear();
    }

    todo.consolidate();
    changedBounds = todo.getBounds();
    scaledComposite.markChanged (todo);

    const auto grading = gradingFor (mode);
    for (const auto& area : todo)
        gradeRectangle (canvas, out, area, glowRows, pixelScale, grading);

    return ! todo.isEmpty();
}

void Crt::makeGlow (const juce::Image& canvasImage, int pixelScale, CrtMode mode)
{
    const auto width = canvasImage.getWidth();
    const auto height = canvasImage.getHeight();
    const auto cells = (size_t) kGridW * kGridH * 3;
    glowGrid.resize (cells);
    glowSwap.resize (cells);

    const auto at = [] (int column, int row) { return ((size_t) row * kGridW + (size_t) column) * 3; };

    {
        const juce::Image::BitmapData canvas (canvasImage, juce::Image::BitmapData::readOnly);
        const auto step = 2 * pixelScale;

        for (int row = 0; row < kGridH; ++row)
        {
            for (int column = 0; column < kGridW; ++column)
            {
                int sum[3] = { 0, 0, 0 };

                for (const auto dy : { 0, pixelScale })
                {
                    for (const auto dx : { 0, pixelScale })
                    {
                        const auto* p = canvas.getPixelPointer (std::min (step * column + dx, width - 1),
                                                                std::min (step * row + dy, height - 1));
                        sum[0] += p[2];
                        sum[1] += p[1];
                        sum[2] += p[0];
                    }
                }

                for (int c = 0; c < 3; ++c)
                    glowGrid[at (column, row) + (size_t) c] = (float) sum[c] / 1020.0f;
            }
        }
    }

    const auto blur = [&] (int dColumn, int dRow) {
        for (int row = 0; row < kGridH; ++row)
        {
            for (int column = 0; column < kGridW; ++column)
            {
                for (int c = 0; c < 3; ++c)
                {
                    float sum = 0.0f;

                    for (int offset = -2; offset <= 2; ++offset)
                    {
                        const auto sourceColumn = std::clamp (column + offset * dColumn, 0, kGridW - 1);
                        const auto sourceRow = std::clamp (row + offset * dRow, 0, kGridH - 1);
                        sum += (float) kBlurWeights[offset + 2] * glowGrid[at (sourceColumn, sourceRow) + (size_t) c];
                    }

                    glowSwap[at (column, row) + (size_t) c] = sum / 9.0f;
                }
            }
        }

        std::swap (glowGrid, glowSwap);
    };

    blur (1, 0);
    blur (0, 1);

    const auto strength = gradingFor (mode).glowStrength;

    for (size_t i = 0; i < cells; i += 3)
    {
        float* rgb = glowGrid.data() + i;
        for (int c = 0; c < 3; ++c)
            rgb[c] *= 1.5f;

        const auto luma = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
        for (int c = 0; c < 3; ++c)
            rgb[c] = std::clamp ((rgb[c] - luma) * 1.3f + luma, 0.0f, 1.0f) * strength;
    }

    glowColumnCell.resize ((size_t) width);
    glowColumnFraction.resize ((size_t) width);

    for (int x = 0; x < width; ++x)
    {
        const auto position = cellPosition (x, pixelScale, kGridW - 1.001);
        glowColumnCell[(size_t) x] = position.cell;
        glowColumnFraction[(size_t) x] = position.fraction;
    }

    // Four bytes a pixel in the canvas's own order (B, G, R, unused), as the grading reads them.
    glowRows.resize ((size_t) kGridH * (size_t) width * 4);
    glowColumnWeight.resize ((size_t) width);
    for (int x = 0; x < width; ++x)
        glowColumnWeight[(size_t) x] = (float) glowColumnFraction[(size_t) x] / 256.0f;

    for (int row = 0; row < kGridH; ++row)
        glowRow (glowGrid.data() + at (0, row), glowColumnCell.data(), glowColumnWeight.data(), width,
                 glowRows.data() + (size_t) row * (size_t) width * 4);
}

void Crt::updateOverlay (juce::Rectangle<int> physicalSize, CrtMode mode, int pixelScale, bool resizing)
{
    const auto key = juce::String (physicalSize.getWidth()) + "x" + juce::String (physicalSize.getHeight()) + "/"
                     + juce::String ((int) mode) + "/" + juce::String (pixelScale);

    // During a live resize the old overlay is stretched; rebuilding it every step would stall the drag.
    if (key != overlayKey && (! resizing || ! overlay.isValid()))
    {
        overlayKey = key;
        overlay = buildCrtOverlay (physicalSize.getWidth(), physicalSize.getHeight(), mode, pixelScale);
    }
}

void Crt::paint (juce::Graphics& g, int width, int height, CrtMode mode, int pixelScale,
                 bool resizing, double nowSeconds, double bornAtSeconds)
{
    jassert (pixelScale >= 1 && pixelScale <= 4);
    // Images are drawn with the current fill's opacity, so make it whole first.
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    const auto physicalScale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const juce::Rectangle<int> physicalSize (std::max (1, juce::roundToInt (physicalScale * (float) width)),
                                             std::max (1, juce::roundToInt (physicalScale * (float) height)));
    const auto drawOverWindow = [&g, width, height] (const juce::Image& image) {
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) width / (float) image.getWidth(),
                                                                     (float) height / (float) image.getHeight()));
    };

    if (mode != CrtMode::off)
        updateOverlay (physicalSize, mode, pixelScale, resizing);

    const auto flicker = 0.015 - 0.015 * std::abs (std::sin (47.0 * nowSeconds) * std::sin (13.0 * nowSeconds));
    const auto flickerAlpha = (uint8_t) (mode == CrtMode::strong ? juce::roundToInt (flicker * 255.0) : 0);

    // Unless a live resize is stretching an old overlay, the flicker and the overlay are blended
    // into the scaled composite, so the whole picture below the roll bar is one unscaled copy.
    const auto overlayBlended = mode != CrtMode::off && composite.isValid() && overlay.getBounds() == physicalSize;

    if (composite.isValid())
    {
        drawOverWindow (scaledComposite.refresh (composite, physicalSize, overlayBlended ? overlay : juce::Image(),
                                                 overlayBlended ? flickerAlpha : 0));
    }
    else
    {
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, width, height);
    }

    if (mode != CrtMode::off && ! overlayBlended)
    {
        if (mode == CrtMode::strong)
        {
            g.setColour (juce::Colours::black.withAlpha (flickerAlpha));
            g.fillRect (0, 0, width, height);
        }

        if (overlay.isValid())
        {
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            drawOverWindow (overlay);
        }
    }

    if (mode == CrtMode::strong)
        paintRollBar (g, width, height, nowSeconds - bornAtSeconds);
}

void Crt::paintRollBar (juce::Graphics& g, int width, int height, double secondsSinceBorn)
{
    if (height <= 0)
        return;

    const auto phase = std::fmod (secondsSinceBorn * 0.08, 1.3);
    const auto top = (float) (phase * height * 1.2 - 0.2 * height);
    const auto barHeight = 0.12f * (float) height;
    const auto clear = juce::Colours::white.withAlpha ((uint8_t) 0);
    juce::ColourGradient band (clear, 0.0f, top, clear, 0.0f, top + barHeight, false);
    band.addColour (0.5, juce::Colours::white.withAlpha ((uint8_t) 9));
    g.setGradientFill (band);
    g.fillRect (juce::Rectangle<float> (0.0f, top, (float) width, barHeight));
}
} // namespace quillow
