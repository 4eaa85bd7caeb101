#pragma once

#include "pixel/Canvas.h"
#include "screen/Mascot.h"

#include <array>
#include <limits>
#include <utility>

namespace quillow
{
// MIBBET as pixel art: a 150 x 56 sprite shaded from the pose, drawn as 2 x 2
// logical pixels from (10, 21), with the modes' ghost, chorus wave and phaser band.
class Figure2D
{
public:
    static constexpr int spriteW = 150, spriteH = 56;
    using Sprite = std::array<juce::uint32, (size_t) spriteW * spriteH>;

    // Paints the sprite for `state` and draws it at animation time t; HAAS's
    // ghost goes to the side the delay is on.
    void draw (pixel::Canvas& canvas, const MascotState& state, double t, bool haasLeft);

    // The sprite of the last draw, one colour a pixel, 0 where empty.
    const Sprite& sprite() const { return painted; }

    // Times the body was shaded; a steady pose adds none.
    int bodyBuilds() const { return builds; }

    // Drops the kept body, so that the next draw shades it again.
    void forgetBody() { bodyKey = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() }; }

private:
    Sprite painted {};
    Sprite body {};
    std::pair<float, float> bodyKey { std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::quiet_NaN() };
    int builds = 0;

    void drawSprite (pixel::Canvas& canvas, const MascotState& state, double t, bool ghost, int offset) const;
};
} // namespace quillow
