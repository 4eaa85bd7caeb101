#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace quillow
{
namespace pixel
{

// Folds accented Latin letters and ligatures to plain capitals ("straße" -> "STRASSE").
juce::String upper (const juce::String& str);

// The typeface of the embedded outline font, or null if the platform rejects it.
juce::Typeface::Ptr loadEmbeddedTypeface();

// Symbols that stay in the bitmap font even when text uses the outline font;
// each takes 4 logical pixels of advance.
bool isBitmapSymbol (juce::juce_wchar c);

// The 3 x 5 bitmap font: five rows per glyph, top first; bit 2 is the left column.
namespace glyph35
{
struct Symbol
{
    uint32_t code;
    uint8_t rows[5];
};

inline constexpr uint8_t A[26][5] = {
    { 2, 5, 7, 5, 5 },
    { 6, 5, 6, 5, 6 },
    { 3, 4, 4, 4, 3 },
    { 6, 5, 5, 5, 6 },
    { 7, 4, 6, 4, 7 },
    { 7, 4, 6, 4, 4 },
    { 3, 4, 5, 5, 3 },
    { 5, 5, 7, 5, 5 },
    { 7, 2, 2, 2, 7 },
    { 1, 1, 1, 5, 2 },
    { 5, 5, 6, 5, 5 },
    { 4, 4, 4, 4, 7 },
    { 5, 7, 7, 5, 5 },
    { 6, 5, 5, 5, 5 },
    { 2, 5, 5, 5, 2 },
    { 6, 5, 6, 4, 4 },
    { 2, 5, 5, 6, 3 },
    { 6, 5, 6, 5, 5 },
    { 3, 4, 2, 1, 6 },
    { 7, 2, 2, 2, 2 },
    { 5, 5, 5, 5, 7 },
    { 5, 5, 5, 5, 2 },
    { 5, 5, 7, 7, 5 },
    { 5, 5, 2, 5, 5 },
    { 5, 5, 2, 2, 2 },
    { 7, 1, 2, 4, 7 },
};

inline constexpr uint8_t D[10][5] = {
    { 7, 5, 5, 5, 7 },
    { 2, 6, 2, 2, 7 },
    { 6, 1, 2, 4, 7 },
    { 6, 1, 2, 1, 6 },
    { 5, 5, 7, 1, 1 },
    { 7, 4, 6, 1, 6 },
    { 3, 4, 7, 5, 7 },
    { 7, 1, 1, 2, 2 },
    { 7, 5, 7, 5, 7 },
    { 7, 5, 7, 1, 6 },
};

inline constexpr Symbol sym[26] = {
    { '.', { 0, 0, 0, 0, 2 } },
    { ':', { 0, 2, 0, 2, 0 } },
    { '%', { 5, 1, 2, 4, 5 } },
    { '/', { 1, 1, 2, 4, 4 } },
    { '-', { 0, 0, 7, 0, 0 } },
    { '+', { 0, 2, 7, 2, 0 } },
    { '!', { 2, 2, 2, 0, 2 } },
    { '?', { 6, 1, 2, 0, 2 } },
    { '<', { 1, 2, 4, 2, 1 } },
    { '>', { 4, 2, 1, 2, 4 } },
    { '|', { 2, 2, 2, 2, 2 } },
    { '_', { 0, 0, 0, 0, 7 } },
    { '(', { 1, 2, 2, 2, 1 } },
    { ')', { 4, 2, 2, 2, 4 } },
    { '\'', { 2, 2, 0, 0, 0 } },
    { ',', { 0, 0, 0, 2, 4 } },
    { '=', { 0, 7, 0, 7, 0 } },
    { '~', { 0, 0, 3, 6, 0 } },
    { '#', { 5, 7, 5, 7, 5 } },
    { 0x25B6, { 4, 6, 7, 6, 4 } },
    { 0x25C0, { 1, 3, 7, 3, 1 } },
    { 0x25BC, { 0, 7, 7, 2, 0 } },
    { 0x25B2, { 0, 2, 7, 7, 0 } },
    { 0x00B7, { 0, 0, 2, 0, 0 } },
    { 0x266A, { 3, 2, 2, 6, 6 } },
    { 0x00D7, { 0, 5, 2, 5, 0 } },
};

// The five rows of c's glyph (lower case shares the capitals), or null if it has none.
const uint8_t* rows (juce::juce_wchar c);
} // namespace glyph35

} // namespace pixel
} // namespace quillow
