#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace quillow
{
// A colour scheme of the screen; drawing code addresses colours by slot.
struct Palette
{
    const char* name;
    juce::uint32 colour[22];
};

extern const std::array<Palette, 4> kPal;

// Index into kPal for a palette name; unknown names give the first palette.
int paletteIndex (const juce::String& name);
} // namespace quillow
