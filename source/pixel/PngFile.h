#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quillow
{
namespace pixel
{

// Writes the image as a PNG file, replacing any old file; false if it could not be written.
bool writePng (const juce::Image& image, const juce::File& file);

} // namespace pixel
} // namespace quillow
