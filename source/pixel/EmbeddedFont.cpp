/*
 * Creates a typeface from font data linked into the program, so that it needs no installed font.
 */
#include "pixel/PixelText.h"

#include <BinaryData.h>

namespace quillow
{
namespace pixel
{

juce::Typeface::Ptr loadEmbeddedTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::IBMPlexSansCondensedSemiBold_ttf,
                                                    static_cast<size_t> (BinaryData::IBMPlexSansCondensedSemiBold_ttfSize));
}

} // namespace pixel
} // namespace quillow
