#pragma once

#include "pixel/DrawCommand.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <unordered_map>

namespace quillow
{
namespace pixel
{

class Canvas;

// Text on the canvas, in capitals: the bitmap font at scale 1 or without a
// typeface, else the outline font, with the symbols of isBitmapSymbol() kept in
// the bitmap font. Holds the typeface and the caches that depend on it.
class Lettering
{
public:
    // Null draws all text in the bitmap font; widths and layouts of an earlier typeface are dropped.
    void setTypeface (juce::Typeface::Ptr newTypeface);

    // Records the text with its top left at logical (x, y), and measures it at a pixel scale.
    void text (Canvas& canvas, const juce::String& str, float x, float y, uint32_t colour);
    int width (const juce::String& str, int scale);

    // One bitmap-font character drawn as rectangles of cell x cell logical pixels.
    static void glyph (Canvas& canvas, juce::juce_wchar c, float x, float y, float cell, uint32_t colour);

    // The glyphs of a recorded text command at a pixel scale, each on the advance width() measures.
    const juce::GlyphArrangement& layout (const DrawCommand& textCommand, int scale);

    // The text as upper() folds it, and a character's outline advance in logical pixels; both cached.
    juce::String upperCached (const juce::String& str);
    float charW (juce::juce_wchar c);

    // How many folded texts and glyph layouts the caches hold.
    size_t foldedCount() const { return upperCache.size(); }
    size_t layoutCount() const { return textCache.size(); }

    static constexpr size_t upperCacheLimit = 2000;
    static constexpr size_t textCacheLimit = 1500;

private:
    // Case folding is cached per text hash; the source text is kept so that
    // two texts with the same hash never share a folded result.
    struct Folded
    {
        juce::String source, upper;
    };

    bool bitmapText (int scale) const { return scale == 1 || typeface == nullptr; }
    juce::Font font (float size) const;
    void flushRun (Canvas& canvas, const juce::String& u, juce::CharPointer_UTF8 start, juce::CharPointer_UTF8 end,
                   float& pen, float ty, uint32_t colour);

    juce::Typeface::Ptr typeface;
    std::unordered_map<wchar_t, float> widthCache;
    std::unordered_map<uint64_t, Folded> upperCache;
    std::unordered_map<uint64_t, juce::GlyphArrangement> textCache;
};

} // namespace pixel
} // namespace quillow
