/*
 * Turns strings into draw commands, in one of two styles that bitmapText() picks from the scale.
 * Bitmap text becomes one small rectangle per lit cell; outline text becomes one command per run,
 * broken at the bitmap symbols. Strings pass through upperCached() first, so measuring and drawing
 * see the same characters. layout() later rebuilds the glyph positions from the command, with the
 * same advances that width() and flushRun() use.
 */
#include "pixel/Lettering.h"

#include "pixel/Canvas.h"
#include "pixel/PixelText.h"
#include "pixel/Signature.h"

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace pixel
{

namespace
{
constexpr float outlinePointHeight = 6.6f;
constexpr float extraAdvance = 0.25f;
constexpr float bitmapAdvance = 4.0f;
} // namespace

void Lettering::setTypeface (juce::Typeface::Ptr newTypeface)
{
    typeface = std::move (newTypeface);
    // Widths and layouts were measured with the old typeface; the folded capitals do not depend on
    // it and stay.
    widthCache.clear();
    textCache.clear();
}

juce::String Lettering::upperCached (const juce::String& str)
{
    const uint64_t key = codePointHash (str);
    auto found = upperCache.find (key);
    // The key is only a hash, so the source is compared too; on a collision the newer string takes
    // over the entry.
    if (found != upperCache.end() && found->second.source == str)
        return found->second.upper;

    auto folded = upper (str);
    if (found != upperCache.end())
    {
        found->second = { str, folded };
    }
    else
    {
        if (upperCache.size() > upperCacheLimit)
            upperCache.clear();
        upperCache.emplace (key, Folded { str, folded });
    }
    return folded;
}

juce::Font Lettering::font (float size) const
{
    const auto options = typeface != nullptr ? juce::FontOptions (typeface) : juce::FontOptions();
    return juce::Font (options).withPointHeight (outlinePointHeight * size);
}

float Lettering::charW (juce::juce_wchar c)
{
    if (const auto found = widthCache.find (c); found != widthCache.end())
        return found->second;

    // Measured at size 1, in logical pixels, so one cached width serves every scale.
    const float width = juce::GlyphArrangement::getStringBounds (font (1.0f), juce::String::charToString (c)).getWidth();
    widthCache.emplace (c, width);
    return width;
}

int Lettering::width (const juce::String& str, int scale)
{
    const auto u = upperCached (str);
    // Each character takes 4 pixels, less the gap after the last: three characters give 11.
    if (bitmapText (scale))
        return static_cast<int> (bitmapAdvance) * u.length() - 1;

    float sum = 0.0f;
    for (auto p = u.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        sum += isBitmapSymbol (c) ? bitmapAdvance : charW (c) + extraAdvance;
    }
    // Halves round down: 10.5 gives 10 and 10.6 gives 11.
    return static_cast<int> (std::ceil (sum - 0.5f));
}

void Lettering::glyph (Canvas& canvas, juce::juce_wchar c, float x, float y, float cell, uint32_t colour)
{
    const auto* rows = glyph35::rows (c);
    if (rows == nullptr)
        return;

    // Bit 2 is the left column, so a row value of 5 lights the outer two cells.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            if (((rows[i] >> (2 - j)) & 1) != 0)
                canvas.rect (x + static_cast<float> (j) * cell, y + static_cast<float> (i) * cell, cell, cell, colour);
}

void Lettering::text (Canvas& canvas, const juce::String& str, float x, float y, uint32_t colour)
{
    const auto u = upperCached (str);
    float pen = std::floor (x + 0.5f);
    const float ty = std::floor (y + 0.5f);

    if (bitmapText (canvas.scale))
    {
        for (auto p = u.getCharPointer(); ! p.isEmpty(); pen += bitmapAdvance)
            if (const auto c = p.getAndAdvance(); c != ' ')
                glyph (canvas, c, pen, ty, 1.0f, colour);
        return;
    }

    // Runs of outline text between the symbols that stay in the bitmap font.
    auto runStart = u.getCharPointer();
    for (auto p = runStart; ! p.isEmpty();)
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        if (! isBitmapSymbol (c))
            continue;

        // Moves the pen past the run, so it must come before the symbol is placed.
        flushRun (canvas, u, runStart, here, pen, ty, colour);
        glyph (canvas, c, pen + 0.6f, ty + 0.4f, 0.85f, colour);
        pen += bitmapAdvance;
        runStart = p;
    }
    flushRun (canvas, u, runStart, runStart.findTerminatingNull(), pen, ty, colour);
}

void Lettering::flushRun (Canvas& canvas, const juce::String& u, juce::CharPointer_UTF8 start, juce::CharPointer_UTF8 end,
                          float& pen, float ty, uint32_t colour)
{
    // Happens when a symbol opens or ends the string or follows another one.
    if (start == end)
        return;

    float advance = 0.0f;
    for (auto p = start; p != end;)
        advance += charW (p.getAndAdvance()) + extraAdvance;

    const int scale = canvas.scale;
    const auto s = static_cast<float> (scale);
    // The box has a logical pixel to spare at each end for ink that passes the advance: pen 10 and
    // advance 20 at scale 3 give 27 to 93. Canvas::end() marks only this box, so anything drawn
    // beyond it could be left behind.
    const int x0 = std::max (0, static_cast<int> (std::floor (pen * s)) - scale);
    const int y0 = std::max (0, static_cast<int> (std::floor ((ty - 2.0f) * s + 0.5f)));
    const int x1 = std::min (canvas.img.getWidth(), scale + static_cast<int> (std::ceil ((pen + advance) * s)));
    const int y1 = std::min (canvas.img.getHeight(), static_cast<int> (std::floor ((ty + 8.0f) * s + 0.5f)));

    if (x0 < x1 && y0 < y1)
    {
        auto& c = canvas.add (DrawCommand::Text, x0, y0, x1, y1, colour);
        const bool wholeText = start == u.getCharPointer() && end.isEmpty();
        c.text = wholeText ? u : juce::String (start, end);
        // Kept in 1/64 pixel to save the fraction: pen 10.25 at scale 3 is stored as 1968, which
        // is 30.75.
        c.args[DrawCommand::textX64] = static_cast<int> (std::floor (64.0f * s * pen + 0.5f));
        c.args[DrawCommand::baseline] = static_cast<int> (std::floor (s * (ty + 5.0f) + 0.5f));

        // Scale is not mixed in: layout() adds it to its own key, and a new scale repaints
        // everything through begin().
        Fnv f;
        f.mix (2);
        f.mix (codePointHash (start, end));
        f.mix (c.args[DrawCommand::textX64]);
        f.mix (c.args[DrawCommand::baseline]);
        f.mix (colour);
        c.sig = f.h;
    }
    // Moves on even when the run was off screen, so what follows keeps its place.
    pen += advance;
}

const juce::GlyphArrangement& Lettering::layout (const DrawCommand& c, int scale)
{
    const uint64_t key = static_cast<uint64_t> (scale) ^ c.sig;
    if (const auto cached = textCache.find (key); cached != textCache.end())
        return cached->second;

    // Clearing destroys layouts returned earlier, so a caller must draw one before asking for the
    // next.
    if (textCache.size() > textCacheLimit)
        textCache.clear();

    // Glyph by glyph on our own advances, so the layout matches width() and ignores kerning.
    const auto s = static_cast<float> (scale);
    const auto f = font (s);
    const auto baseline = static_cast<float> (c.args[DrawCommand::baseline]);
    double pen = c.args[DrawCommand::textX64] / 64.0;
    juce::GlyphArrangement glyphs;

    for (auto p = c.text.getCharPointer(); ! p.isEmpty();)
    {
        const auto ch = p.getAndAdvance();
        // Only the drawn position is rounded; the pen keeps its fraction, so errors do not add up:
        // advances of 7.4 start glyphs at 0, 7 and 15.
        glyphs.addCurtailedLineOfText (f, juce::String::charToString (ch), static_cast<float> (std::floor (pen + 0.5)), baseline, 1e10f, false);
        pen += s * (charW (ch) + extraAdvance);
    }
    return textCache.emplace (key, std::move (glyphs)).first->second;
}

} // namespace pixel
} // namespace quillow
