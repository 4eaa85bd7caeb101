#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quillow
{
// The composite already scaled to the window's physical pixels, optionally darkened by a shade and
// with the overlay blended on top, so that painting it is an unscaled copy. It is opaque, so it is
// kept as RGB, which the framework draws as a plain copy rather than a blend. Each window pixel shows
// the composite pixel the framework's low-quality scaled draw over the whole window picks, blended
// exactly as the framework blends. Only the parts of the composite that changed since the last
// refresh are redone. Message thread only.
class ScaledComposite
{
public:
    // Notes composite pixels that changed since the last refresh.
    void markChanged (const juce::RectangleList<int>& compositeArea) { changed.add (compositeArea); }

    // Brings the window image up to date and returns it. `overlayOnTop` (window-sized, or invalid for
    // none) goes over a black shade of alpha `shadeAlpha`. Redoes everything when the window size,
    // the composite size, the overlay or the shade differs from last time.
    const juce::Image& refresh (const juce::Image& composite, juce::Rectangle<int> windowSize,
                                const juce::Image& overlayOnTop, uint8_t shadeAlpha);

private:
    void mapWindowToComposite (juce::Rectangle<int> compositeBounds);
    juce::Rectangle<int> windowAreaShowing (juce::Rectangle<int> compositeArea) const;
    void scale (const juce::Image& composite, juce::Rectangle<int> windowArea);
    void blend (juce::Rectangle<int> windowArea);

    juce::Image scaled; // the composite alone, ARGB
    juce::Image window; // with shade and overlay, RGB
    juce::Image windowOverlay;
    juce::PixelARGB shade;
    juce::Rectangle<int> compositeBounds;
    std::vector<int> compositeColumn, compositeRow; // per window column and row
    juce::RectangleList<int> changed;               // composite pixels
    juce::RectangleList<int> windowChanged;         // window pixels, kept to reuse its storage
};
} // namespace quillow
