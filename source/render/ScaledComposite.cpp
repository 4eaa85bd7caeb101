/*
 * Keeps two window-sized images: one with the composite's pixels enlarged or reduced, and one with
 * shade and overlay blended over it. refresh turns the pending composite areas into window areas,
 * rescales those and then blends the same areas, so unchanged pixels keep their earlier result.
 * Lookup tables, rebuilt when either size changes, give the composite column and row for each
 * window pixel. A different shade or overlay leaves the first image as it is and only repeats the
 * blending.
 */
#include "render/ScaledComposite.h"

#include "render/BlendRow.h"

#include <algorithm>
#include <optional>

namespace quillow
{
namespace
{
// Source index of a destination pixel, as the framework's scaled draw finds it for `count`
// pixels starting at `start`: the inverse-mapped ends in 24.8 fixed point, walked by Bresenham.
void walkSpan (int* sourceIndex, int start, int count, const juce::AffineTransform& inverse, int sourceCount)
{
    float from = (float) start, to = (float) (start + count), unusedY1 = 0.0f, unusedY2 = 0.0f;
    inverse.transformPoints (from, unusedY1, to, unusedY2);

    const auto first = (int) (from * 256.0f);
    const auto last = (int) (to * 256.0f);
    // The distance is split into whole steps plus a remainder that is spread over the pixels: 10
    // units over 4 pixels give the positions 0, 2, 5 and 7. `count` must be positive.
    auto step = (last - first) / count;
    auto remainder = (last - first) % count;
    auto modulo = remainder;

    // A zero or negative remainder is made positive by borrowing one from the step; the loop's
    // carry gives it back, so an even 512 over 4 still advances by 128.
    if (modulo <= 0)
    {
        modulo += count;
        remainder += count;
        --step;
    }

    modulo -= count;
    auto n = first;

    for (int i = 0; i < count; ++i)
    {
        sourceIndex[i] = std::clamp (n >> 8, 0, sourceCount - 1);
        modulo += remainder;
        n += step;

        if (modulo > 0)
        {
            modulo -= count;
            ++n;
        }
    }
}

// A window-wide row clipped to the window is drawn as its first pixel alone, a span, and its
// last pixel alone.
void mapRow (std::vector<int>& sourceIndex, int count, const juce::AffineTransform& inverse, int sourceCount)
{
    sourceIndex.resize ((size_t) count);
    walkSpan (sourceIndex.data(), 0, 1, inverse, sourceCount);

    if (count > 1)
        walkSpan (sourceIndex.data() + count - 1, count - 1, 1, inverse, sourceCount);

    if (count > 2)
        walkSpan (sourceIndex.data() + 1, 1, count - 2, inverse, sourceCount);
}
} // namespace

const juce::Image& ScaledComposite::refresh (const juce::Image& composite, juce::Rectangle<int> windowSize,
                                             const juce::Image& overlayOnTop, uint8_t shadeAlpha)
{
    windowChanged.clear();

    // Image bounds start at 0, 0, so `windowSize` has to start there too, or each call would redo
    // the whole window.
    if (scaled.getBounds() != windowSize || compositeBounds != composite.getBounds())
    {
        if (scaled.getBounds() != windowSize)
            scaled = juce::Image (juce::Image::ARGB, windowSize.getWidth(), windowSize.getHeight(), false, juce::NativeImageType());

        // Needs the new `scaled`, whose size it reads.
        mapWindowToComposite (composite.getBounds());
        windowChanged.add (windowSize);
    }
    else
    {
        for (const auto& area : changed)
            windowChanged.add (windowAreaShowing (area));
    }

    // A full redo covers the pending areas as well, so they can be dropped in both cases.
    changed.clear();

    for (const auto& area : windowChanged)
        scale (composite, area);

    const auto newShade = juce::Colours::black.withAlpha (shadeAlpha).getPixelARGB();

    // Images compare by the pixel data they share, so a different overlay has to arrive as a new
    // image to be noticed.
    if (window.getBounds() != windowSize || windowOverlay != overlayOnTop || shade.getNativeARGB() != newShade.getNativeARGB())
    {
        if (window.getBounds() != windowSize)
            window = juce::Image (juce::Image::RGB, windowSize.getWidth(), windowSize.getHeight(), false, juce::NativeImageType());

        windowOverlay = overlayOnTop;
        shade = newShade;
        // `scaled` is already current here, so only the blend grows to the whole window.
        windowChanged.clear();
        windowChanged.add (windowSize);
    }

    for (const auto& area : windowChanged)
        blend (area);

    return window;
}

void ScaledComposite::mapWindowToComposite (juce::Rectangle<int> bounds)
{
    compositeBounds = bounds;
    const auto inverse = juce::AffineTransform::scale ((float) scaled.getWidth() / (float) bounds.getWidth(),
                                                       (float) scaled.getHeight() / (float) bounds.getHeight())
                             .inverted();

    mapRow (compositeColumn, scaled.getWidth(), inverse, bounds.getWidth());

    // Rows are mapped one at a time without the error carry: with 200 composite rows on 300 window
    // rows, row 4 gives 682 / 256, which is row 2.
    compositeRow.resize ((size_t) scaled.getHeight());
    for (int y = 0; y < scaled.getHeight(); ++y)
    {
        float x = 0.0f, sourceY = (float) y;
        inverse.transformPoint (x, sourceY);
        compositeRow[(size_t) y] = std::clamp ((int) (sourceY * 256.0f) >> 8, 0, bounds.getHeight() - 1);
    }
}

juce::Rectangle<int> ScaledComposite::windowAreaShowing (juce::Rectangle<int> compositeArea) const
{
    // Both maps only ever grow, so the window pixels showing a composite range are contiguous.
    const auto range = [] (const std::vector<int>& map, int start, int end) {
        // With the map 0, 0, 1, 1, the composite range 1 to 2 gives the window range 2 to 4. A
        // composite pixel that no window pixel shows gives an empty range.
        return juce::Range<int> ((int) (std::lower_bound (map.begin(), map.end(), start) - map.begin()),
                                 (int) (std::lower_bound (map.begin(), map.end(), end) - map.begin()));
    };

    const auto columns = range (compositeColumn, compositeArea.getX(), compositeArea.getRight());
    const auto rows = range (compositeRow, compositeArea.getY(), compositeArea.getBottom());
    return { columns.getStart(), rows.getStart(), columns.getLength(), rows.getLength() };
}

void ScaledComposite::scale (const juce::Image& composite, juce::Rectangle<int> windowArea)
{
    if (windowArea.isEmpty())
        return;

    const juce::Image::BitmapData source (composite, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dest (scaled, windowArea.getX(), windowArea.getY(), windowArea.getWidth(), windowArea.getHeight(),
                                  juce::Image::BitmapData::writeOnly);
    const auto* columns = compositeColumn.data() + windowArea.getX();

    for (int y = 0; y < windowArea.getHeight(); ++y)
    {
        // Both images are accessed as four-byte ARGB pixels, so the composite has to be in that
        // format.
        const auto* from = (const juce::PixelARGB*) source.getLinePointer (compositeRow[(size_t) (windowArea.getY() + y)]);
        auto* to = (juce::PixelARGB*) dest.getLinePointer (y);

        for (int x = 0; x < windowArea.getWidth(); ++x)
            to[x] = from[columns[x]];
    }
}

void ScaledComposite::blend (juce::Rectangle<int> windowArea)
{
    if (windowArea.isEmpty())
        return;

    const auto x = windowArea.getX(), y = windowArea.getY(), width = windowArea.getWidth(), height = windowArea.getHeight();
    // Starts from `scaled` rather than the previous window image, so blending an area again does
    // not darken it twice.
    const juce::Image::BitmapData source (scaled, x, y, width, height, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dest (window, x, y, width, height, juce::Image::BitmapData::writeOnly);
    std::optional<juce::Image::BitmapData> overlay;
    if (windowOverlay.isValid())
        overlay.emplace (windowOverlay, x, y, width, height, juce::Image::BitmapData::readOnly);

    for (int row = 0; row < height; ++row)
        blendRow (source.getLinePointer (row), overlay ? overlay->getLinePointer (row) : nullptr, dest.getLinePointer (row), width, shade.getAlpha());
}
} // namespace quillow
