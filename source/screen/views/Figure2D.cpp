/*
 * Builds a small figure as a grid of colours and draws it in rectangles two logical pixels high.
 * The body and hands are shaded from the pose into a kept sprite; each draw copies that sprite,
 * paints the eyes and mouth on the copy and sends it to the canvas row by row. Colour 0 means
 * empty throughout, from the shading to the merging of runs. Wave, band and ghost are applied only
 * on the way to the canvas, so the stored pixels never contain them.
 */
#include "screen/views/Figure2D.h"

#include "model/ParameterIds.h"

#include <cmath>

namespace quillow
{
namespace
{
constexpr int W = Figure2D::spriteW;
constexpr int H = Figure2D::spriteH;

// Shades in the order base, shadow, outline, highlight.
using Shades = juce::uint32[4];
constexpr Shades green = { 0xFF9DFF6A, 0xFF40C040, 0xFF145A08, 0xFFE0FFC0 };
constexpr Shades red = { 0xFFFF5A70, 0xFFD02040, 0xFF600818, 0xFFFFC0C8 };
constexpr Shades cyan = { 0xFF5AE0FF, 0xFF20A0D0, 0xFF0A4A70, 0xFFC0F4FF };

constexpr juce::uint32 kInk = 0xFF10101C;
constexpr juce::uint32 kGlint = 0xFF8AB0FF;
constexpr juce::uint32 kEyeWhite = 0xFFFFFFFF;
constexpr juce::uint32 kLips = 0xFFFF4FB8;
constexpr juce::uint32 kLowerLip = 0xFFA01870;
constexpr juce::uint32 kMouthInside = 0xFF14081A;
constexpr juce::uint32 kTeeth = 0xFFFFF3D6;
constexpr juce::uint32 kTongue = 0xFFFF7A9A;

float segmentDistance (float px, float py, float ax, float ay, float bx, float by)
{
    const auto dx = bx - ax, dy = by - ay;
    // The floor keeps the division defined when both ends coincide; the result is then the
    // distance to that point.
    const auto lengthSquared = std::max (dx * dx + dy * dy, 1.0e-6f);
    // Without the clamp this would measure to the endless line, and the arms would run on past the
    // hands.
    const auto t = juce::jlimit (0.0f, 1.0f, ((px - ax) * dx + (py - ay) * dy) / lengthSquared);
    return std::hypot (px - (ax + t * dx), py - (ay + t * dy));
}

// Body, legs, antenna and arms for one pose.
struct BodyShape
{
    // Hand centres in sprite pixels, where the arms end.
    juce::Point<float> left, right;

    bool operator() (int ix, int iy) const
    {
        const auto x = (float) ix, y = (float) iy;
        // A distance below a radius gives a part with round ends: the trunk is 19 columns wide, 66
        // to 84. The legs are plain blocks on columns 70 to 72 and 78 to 80.
        return segmentDistance (x, y, 75, 25, 75, 44) < 9.5f
               || (48 <= y && y <= 54 && (std::abs (x - 71) < 2 || std::abs (x - 79) < 2))
               || segmentDistance (x, y, 75, 15, 78, 9) < 0.8f
               || std::hypot (x - 78, y - 8) < 1.8f
               || segmentDistance (x, y, 67, 34, left.x, left.y) < 1.7f
               || segmentDistance (x, y, 83, 34, right.x, right.y) < 1.7f;
    }
};

struct Disc
{
    juce::Point<float> centre;

    bool operator() (int x, int y) const { return std::hypot ((float) x - centre.x, (float) y - centre.y) < 3.0f; }
};

// Light from the upper left: an outline where a side neighbour is outside,
// shadow towards the lower right, a highlight towards the upper left.
template <typename Shape>
juce::uint32 shade (const Shape& inside, int x, int y, const Shades& c)
{
    if (! inside (x, y))
        return 0;
    // The first match wins, so the outline beats shadow and highlight. In a hand centred on a
    // whole pixel, the pixel at (1, 1) from the centre is shadow because (3, 2) is outside, the
    // one at (-1, -1) is highlight because (-3, -3) is, and the centre keeps the base colour.
    if (! inside (x - 1, y) || ! inside (x + 1, y) || ! inside (x, y - 1) || ! inside (x, y + 1))
        return c[2];
    if (! inside (x + 2, y + 1) || ! inside (x + 1, y + 2))
        return c[1];
    if (! inside (x - 2, y - 2))
        return c[3];
    return c[0];
}

void paintHand (Figure2D::Sprite& sprite, juce::Point<float> centre, const Shades& c)
{
    const Disc disc { centre };
    const auto cx = (int) centre.x, cy = (int) centre.y;
    // Four pixels each way cover the radius of 3 and the fraction lost in the cast. The limits
    // also clip to the sprite, which the unchecked write below relies on.
    for (int y = std::max (0, cy - 4); y < std::min (H, cy + 5); ++y)
        for (int x = std::max (0, cx - 4); x < std::min (W, cx + 5); ++x)
            if (const auto colour = shade (disc, x, y, c))
                sprite[(size_t) (y * W + x)] = colour;
}

void paintBody (Figure2D::Sprite& sprite, const MascotPose& pose)
{
    const BodyShape body { pose.leftHand(), pose.rightHand() };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            sprite[(size_t) (y * W + x)] = shade (body, x, y, green);

    // The hands go over the arm ends; where the two overlap, the right one covers the left.
    paintHand (sprite, pose.leftHand(), red);
    paintHand (sprite, pose.rightHand(), cyan);
}

void put (Figure2D::Sprite& sprite, int x, int y, juce::uint32 colour)
{
    if (x >= 0 && x < W && y >= 0 && y < H)
        sprite[(size_t) (y * W + x)] = colour;
}

void paintEye (Figure2D::Sprite& sprite, const MascotState& st, int c, bool left)
{
    // Only one expression is drawn: strain wins over happy, and happy over a blink.
    if (st.strain)
    {
        // ">" on the left eye, "<" on the right.
        constexpr int leftBend[] = { -2, -1, 0, -1, -2 };
        constexpr int rightBend[] = { 1, 0, -1, 0, 1 };
        for (int i = 0; i < 5; ++i)
            put (sprite, c + (left ? leftBend : rightBend)[i], 24 + i, kInk);
        return;
    }
    if (st.happy)
    {
        // An arch, with its middle on row 25 and its ends on row 27.
        for (int i = -2; i <= 2; ++i)
            put (sprite, c + i, 25 + std::abs (i), kInk);
        return;
    }
    if (st.blink)
    {
        for (int x = c - 2; x <= c + 2; ++x)
            put (sprite, x, 27, green[2]);
        return;
    }

    for (int y = 24; y <= 29; ++y)
        for (int x = c - 2; x <= c + 2; ++x)
            put (sprite, x, y, kEyeWhite);
    // The pupil moves by whole pixels, and halves round away from zero: a gaze of 0.5 gives 1 and
    // covers columns c and c + 1. For gazes from -1 to 1 it stays on the white.
    const auto k = (int) std::round (st.gaze);
    for (int y = 25; y <= 27; ++y)
    {
        put (sprite, c + k - 1, y, kInk);
        put (sprite, c + k, y, kInk);
    }
    put (sprite, c + k - 1, 25, kGlint);
}

void paintMouth (Figure2D::Sprite& sprite, float mouth)
{
    // The number of open rows: a mouth of 0.5 gives 2, with teeth on row 35, the dark inside on 36
    // and the lower lip on 37.
    const auto n = (int) std::round (4.0f * mouth);
    for (int x = 72; x <= 77; ++x)
        put (sprite, x, 34, kLips);

    if (n == 0)
    {
        for (int x = 72; x <= 77; ++x)
            put (sprite, x, 35, kMouthInside);
        for (int x = 73; x <= 76; ++x)
            put (sprite, x, 36, kLowerLip);
        return;
    }

    for (int y = 35; y <= 34 + n; ++y)
    {
        put (sprite, 72, y, kLips);
        put (sprite, 77, y, kLowerLip);
        // Teeth need two open rows and the tongue three; at n = 4 the rows are teeth, inside,
        // inside, tongue.
        const auto fill = y == 35 && n >= 2 ? kTeeth
                          : n < 3           ? kMouthInside
                          : y == 34 + n     ? kTongue
                                            : kMouthInside;
        for (int x = 73; x <= 76; ++x)
            put (sprite, x, y, fill);
    }
    for (int x = 73; x <= 76; ++x)
        put (sprite, x, 35 + n, kLowerLip);
}

// The colour a sprite pixel is drawn in: lightened under the phaser band, faded for a ghost.
juce::uint32 drawnColour (juce::uint32 c, double beta, bool ghost)
{
    if (beta > 0.05)
    {
        // Moves one channel up to 55 % of the way to 255 and leaves it at its own bits: 64 at beta
        // 1 becomes 169.
        const auto channel = [c, beta] (int shift) {
            const auto v = (double) ((c >> shift) & 0xFF);
            return (juce::uint32) std::lround (v * (1.0 - 0.55 * beta) + 0.55 * beta * 255.0) << shift;
        };
        c = 0xFF000000 | channel (16) | channel (8) | channel (0);
    }
    return ghost ? (c & 0x00FFFFFF) | 0x47000000 : c;
}
} // namespace

void Figure2D::draw (pixel::Canvas& canvas, const MascotState& state, double t, bool haasLeft)
{
    const auto pose = MascotPose::of (state);

    // Shading is the costly part, so the body is kept for as long as the pose holds.
    if (bodyKey != std::pair { pose.angle, pose.length })
    {
        paintBody (body, pose);
        bodyKey = { pose.angle, pose.length };
        ++builds;
    }
    // The face goes on a copy; painted into the kept body, old eyes and mouths would still show in
    // later frames.
    painted = body;

    paintEye (painted, state, 71, true);
    paintEye (painted, state, 79, false);
    paintMouth (painted, state.mouth);

    // The ghost comes first so that the figure itself covers it.
    if (const auto offset = ghostOffset (state, haasLeft))
        drawSprite (canvas, state, t, true, *offset);
    drawSprite (canvas, state, t, false, 0);
}

void Figure2D::drawSprite (pixel::Canvas& canvas, const MascotState& state, double t, bool ghost, int offset) const
{
    // The centre of the band runs from -0.2 to 1.2 of the height in 4 seconds. Both ends lie far
    // enough outside the sprite that the jump back is not seen; -9 stands for no band.
    const auto band = state.mode == WideMode::phaser ? std::fmod (0.35 * t, 1.4) - 0.2 : -9.0;

    for (int y = 0; y < H; ++y)
    {
        // Each row moves by whole sprite pixels, at most 1 at width 0 and at most 3 at width 1,
        // where 2.6 is rounded.
        const auto shift = state.mode == WideMode::chorus
                               ? (int) std::round (std::sin (0.35 * y + 3.0 * t) * (1.6 * state.width + 1.0))
                               : 0;
        // Falls to 0.08 at a tenth of the height from the centre, so with the limit in drawnColour
        // about 6 rows on either side are lightened.
        const auto beta = band > -5 ? std::exp (-std::pow ((double) y / 56.0 - band, 2.0) / 0.004) : 0.0;
        const auto left = 10.0f + 2.0f * (float) (shift + offset);
        const auto top = 21.0f + 2.0f * (float) y;
        const auto* row = painted.data() + (size_t) (y * W);

        // Equal neighbours merge into one rectangle.
        int runStart = 0;
        juce::uint32 runColour = 0;
        // Goes one step past the row: the empty colour at x == W closes a run that reaches the
        // edge. The test of x has to come before the read of row[x].
        for (int x = 0; x <= W; ++x)
        {
            const auto colour = x < W && row[x] != 0 ? drawnColour (row[x], beta, ghost) : 0u;
            if (colour == runColour)
                continue;
            if (runColour != 0)
            {
                // A ghost shifted past the sprite's edge stays inside the scene's frame.
                const auto x0 = std::max (sceneInside.getX(), left + 2.0f * (float) runStart);
                const auto x1 = std::min (sceneInside.getRight(), left + 2.0f * (float) x);
                // A run wholly outside the frame has its ends crossed and is dropped.
                if (x0 < x1)
                    canvas.rect (x0, top, x1 - x0, 2, runColour);
            }
            runStart = x;
            runColour = colour;
        }
    }
}
} // namespace quillow
