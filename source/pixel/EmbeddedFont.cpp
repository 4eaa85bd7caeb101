#include "pixel/PixelText.h"

#include <BinaryData.h>

namespace px
{

juce::Typeface::Ptr loadEmbeddedTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (BinaryData::IBMPlexSansCondensedSemiBold_ttf,
                                                    static_cast<size_t> (BinaryData::IBMPlexSansCondensedSemiBold_ttfSize));
}

} // namespace px
