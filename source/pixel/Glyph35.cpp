/*
 * Tells which characters are drawn as bitmap symbols and finds the bitmap rows of a character.
 */
#include "pixel/PixelText.h"

namespace quillow
{
namespace pixel
{

bool isBitmapSymbol (juce::juce_wchar c)
{
    switch (c)
    {
        case 126:
        case 183:
        case 215:
        case 0x25B2:
        case 0x25B6:
        case 0x25BC:
        case 0x25C0:
        case 0x266A:
            return true;
        default:
            return false;
    }
}

const uint8_t* glyph35::rows (juce::juce_wchar c)
{
    if (c >= 'A' && c <= 'Z')
        return A[c - 'A'];
    if (c >= 'a' && c <= 'z')
        return A[c - 'a'];
    if (c >= '0' && c <= '9')
        return D[c - '0'];
    for (const auto& s : sym)
        if (static_cast<juce::juce_wchar> (s.code) == c)
            return s.rows;
    // Null means there is no bitmap; Lettering::glyph() then draws nothing, although text() still
    // moves the pen.
    return nullptr;
}

} // namespace pixel
} // namespace quillow
