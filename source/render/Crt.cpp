/*
 * Turns the pixel canvas into a graded composite, then draws that to the window as a simulated
 * picture tube. After each frame, update copies the changed rectangles or, in the tube modes,
 * grades them from the canvas with the glow added, and marks them in scaledComposite. A later
 * paint has scaledComposite bring the window-sized picture up to date and draws it, with the
 * flicker and overlay blended in when the overlay fits the window. Updates must come first, since
 * paint has only black to show without a composite.
 */
#include "render/Crt.h"

#include "render/CrtOverlay.h"
#include "render/GradeRow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillow
{
namespace
{
// Saturation and contrast in 8-bit fixed point, and how strongly the glow lights the picture.
struct Grading
{
    int saturation, contrast;
    float glowStrength;
};

Grading gradingFor (CrtMode mode)
{
    // With 256 as one, STRONG is about 1.15 saturation and 1.08 contrast, and the other 1.05 and
    // 1.03. Off never gets here, because update returns before grading.
    return mode == CrtMode::strong ? Grading { 294, 276, 0.6f } : Grading { 269, 264, 0.3f };
}

// Reads the canvas and never the composite, so an area can be graded again under a newer glow
// without the effect building up.
void gradeRectangle (const juce::Image::BitmapData& canvas, juce::Image::BitmapData& out,
                     juce::Rectangle<int> area, const CrtGlow& glow, int pixelScale, const Grading& grading)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        gradeRow (canvas.getPixelPointer (area.getX(), y), glow.rowsAt (area.getX(), y, pixelScale),
                  out.getPixelPointer (area.getX(), y), area.getWidth(), grading.saturation, grading.contrast);
}

void copyRectangle (const juce::Image::BitmapData& canvas, juce::Image::BitmapData& out, juce::Rectangle<int> area)
{
    // The canvas's stride sizes the copy, so its pixels must be laid out like the composite's ARGB
    // ones.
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
    // Before the first update lastCrt is empty and differs from every mode, so that update is
    // full.
    auto full = mode != lastCrt || sizeChanged;
    lastCrt = mode;
    changed.clear();

    if (bounds.isEmpty())
    {
        // Dropping the composite makes paint fill with black, and makes the next update with a
        // real canvas a full one.
        composite = {};
        return false;
    }

    // The new image is not cleared. That works because a size change also sets full, so every
    // pixel gets written below.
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

        changed = todo;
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
    // Areas pile up here over the frames that keep the old glow, so the next rebuild can grade
    // them again.
    glowDirty.add (todo);

    // The glow costs a pass over the whole grid, so it follows changes only every second frame.
    auto rebuild = full;

    if (! full)
    {
        // A change arriving at parity 0 is graded with the old glow; the next update, at parity 1,
        // rebuilds the glow even if nothing new is dirty. Full updates leave the parity alone.
        rebuild = glowParity != 0 && ! glowDirty.isEmpty();
        glowParity ^= 1;
    }

    if (rebuild)
    {
        glow.rebuild (canvasImage, pixelScale, gradingFor (mode).glowStrength);

        // A glow cell is 2 * pixelScale wide. The blur takes in two cells either side and the
        // spreading between neighbours about one more, so a change reaches three cells: 12 pixels
        // at scale 2.
        const auto reach = 6 * pixelScale;
        for (const auto& area : glowDirty)
            todo.add (area.expanded (reach).getIntersection (bounds));

        glowDirty.clear();
    }

    todo.consolidate();
    changed = todo;
    scaledComposite.markChanged (todo);

    const auto grading = gradingFor (mode);
    for (const auto& area : todo)
        gradeRectangle (canvas, out, area, glow, pixelScale, grading);

    return ! todo.isEmpty();
}

// While a resize holds back the rebuild, overlayKey keeps its old value, so the first paint after
// the drag sees a mismatch and rebuilds.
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
    // At least one pixel each way, so no image is built empty and the scale below never divides by
    // zero.
    const juce::Rectangle<int> physicalSize (std::max (1, juce::roundToInt (physicalScale * (float) width)),
                                             std::max (1, juce::roundToInt (physicalScale * (float) height)));
    // With a physical scale of 1.5, a 640-wide window gets a 960-pixel image drawn at 2/3, which
    // the context turns back into one to one.
    const auto drawOverWindow = [&g, width, height] (const juce::Image& image) {
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) width / (float) image.getWidth(),
                                                                     (float) height / (float) image.getHeight()));
    };

    if (mode != CrtMode::off)
        updateOverlay (physicalSize, mode, pixelScale, resizing);

    // Lies between 0 and 0.015, so the black shade's alpha runs from 0 to 4 of 255.
    const auto flicker = 0.015 - 0.015 * std::abs (std::sin (47.0 * nowSeconds) * std::sin (13.0 * nowSeconds));
    const auto flickerAlpha = (uint8_t) (mode == CrtMode::strong ? juce::roundToInt (flicker * 255.0) : 0);

    // Unless a live resize is stretching an old overlay, the flicker and the overlay are blended
    // into the scaled composite, so the whole picture below the roll bar is one unscaled copy.
    const auto overlayBlended = mode != CrtMode::off && composite.isValid() && overlay.getBounds() == physicalSize;

    if (composite.isValid())
    {
        // An empty overlay and zero alpha here leave both effects to the separate drawing below,
        // so they are applied once.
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
            // The shade's colour left an opacity near zero, which would all but hide the overlay.
            g.setOpacity (1.0f);
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            drawOverWindow (overlay);
        }
    }

    if (mode == CrtMode::strong)
        paintRollBar (g, width, height, nowSeconds - bornAtSeconds);
}

// Drawn on top at every paint, since its place depends on the time and a blended copy would go
// stale.
void Crt::paintRollBar (juce::Graphics& g, int width, int height, double secondsSinceBorn)
{
    // Without height, both ends of the gradient would fall on one point.
    if (height <= 0)
        return;

    // One cycle lasts 1.3 / 0.08 = 16.25 seconds. The top goes from -0.2 to 1.36 heights, so the
    // bar starts wholly above the window, has left it after 12.5 seconds and stays out of sight
    // until the next cycle.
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
