/*
 * Replaces a file's contents with an image encoded as PNG, and reports success only if the stream
 * is still good after the final flush.
 */
#include "pixel/PngFile.h"

namespace quillow
{
namespace pixel
{

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid())
        return false;

    juce::FileOutputStream out (file);
    if (out.failedToOpen() || ! out.setPosition (0) || ! out.truncate().wasOk())
        return false;

    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, out))
        return false;

    out.flush();
    return out.getStatus().wasOk();
}

} // namespace pixel
} // namespace quillow
