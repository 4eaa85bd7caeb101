#pragma once

#include "pixel/DrawCommand.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quillow
{
namespace pixel
{

class Lettering;

// Paints the commands in order into the image, inside each rectangle of
// `area` only; text commands take their glyphs from `lettering` at the pixel scale.
void rasterise (juce::Image& image, const std::vector<DrawCommand>& commands, const juce::RectangleList<int>& area,
                Lettering& lettering, int scale);

} // namespace pixel
} // namespace quillow
