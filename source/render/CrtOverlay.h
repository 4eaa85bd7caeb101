#pragma once

#include "render/CrtMode.h"

#include <juce_graphics/juce_graphics.h>

namespace quillow
{
// The picture tube's scanlines, RGB stripes, vignette and glare as one ARGB
// layer at the window's physical size, to lay over the composite.
juce::Image buildCrtOverlay (int width, int height, CrtMode mode, int pixelScale);
} // namespace quillow
