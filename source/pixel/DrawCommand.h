#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillow
{
namespace pixel
{

// One drawing command as the canvas records it: the device rectangle it may
// touch, its colour (the blend alpha for a blit) and a 64-bit signature of
// what it shows there.
struct DrawCommand
{
    enum Type : uint8_t
    {
        Rect = 0,
        Text = 1,
        Blit = 2
    };

    // Indices into args: Text uses the first two, Blit all six.
    enum Arg
    {
        textX64 = 0,
        baseline = 1,
        dstX = 0,
        dstY = 1,
        dstW = 2,
        dstH = 3,
        srcW = 4,
        srcH = 5
    };

    Type type = Rect;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint32_t colour = 0;
    uint64_t sig = 0;
    juce::String text;
    std::array<int, 6> args {};
    std::shared_ptr<std::vector<uint8_t>> pixels;
};

} // namespace pixel
} // namespace quillow
