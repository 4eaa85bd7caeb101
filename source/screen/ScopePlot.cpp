#include "screen/ScopePlot.h"

#include <algorithm>
#include <cmath>

namespace quillow
{
namespace
{
constexpr double fadeStep = ScopePlot::fadeSeconds / ScopePlot::levels;

// Below this (about -90 dBFS) a frame counts as silence and lights nothing.
constexpr float silenceFloor = 3.0e-5f;

// The follower never zooms in further than about -60 dBFS.
constexpr float smallestRange = 1.0f / 1024.0f;

// The follower falls by 1/e in this time, so the picture grows back slowly
// after a loud passage.
constexpr double releaseSeconds = 1.5;

// The range moves in quarter octaves and only shrinks once the follower is
// two steps below it, so a steady signal keeps one scale.
constexpr float stepsPerOctave = 4.0f;
constexpr float shrinkBelow = 0.70710678f; // two quarter-octave steps

float rangeFor (float peak)
{
    return std::exp2 (std::ceil (std::log2 (peak) * stepsPerOctave) / stepsPerOctave);
}

struct Point
{
    float across, up;
};

Point pointOf (const dsp::ScopeRing::Frame& f)
{
    return { 0.5f * (f.right - f.left), 0.5f * (f.left + f.right) };
}

float extent (Point p) { return std::max (std::abs (p.across), std::abs (p.up)); }

uint32_t mix (uint32_t from, uint32_t to, int k, int n)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = (int) ((from >> shift) & 0xFF), b = (int) ((to >> shift) & 0xFF);
        out |= (uint32_t) std::lround (a + (b - a) * (double) k / n) << shift;
    }
    return out;
}
} // namespace

bool ScopePlot::update (const dsp::ScopeRing::Frame* frames, int count, double now)
{
    const bool anything = follow (frames, count, now);

    // Nothing lit and nothing to light: no pixel work at all.
    if (lit == 0 && ! anything)
    {
        fade (now);
        return false;
    }

    // A steady signal fades and relights the same pixels; only a real difference counts.
    previous = field;
    fade (now);
    plot (frames, count);
    if (field == previous)
        return false;

    ++generation;
    return true;
}

void ScopePlot::fade (double now)
{
    if (lastFade < 0 || now < lastFade)
        lastFade = now;

    const auto steps = std::floor ((now - lastFade) / fadeStep);
    if (steps < 1)
        return;

    lastFade += steps * fadeStep;
    if (lit == 0)
        return;

    const int down = (int) std::min<double> (steps, levels);

    for (auto& v : field)
    {
        if (v == 0)
            continue;
        v = (uint8_t) std::max (0, v - down);
        lit -= v == 0;
    }
}

bool ScopePlot::follow (const dsp::ScopeRing::Frame* frames, int count, double now)
{
    float peak = 0;
    for (int i = 0; i < count; ++i)
        if (const auto e = extent (pointOf (frames[i])); std::isfinite (e))
            peak = std::max (peak, e);

    const double elapsed = lastFollow < 0 ? 0.0 : std::clamp (now - lastFollow, 0.0, 10.0);
    lastFollow = now;
    follower = std::max (peak, follower * (float) std::exp (-elapsed / releaseSeconds));

    const float wanted = rangeFor (std::max (follower, smallestRange));
    if (wanted > shownRange || follower < shownRange * shrinkBelow)
        shownRange = wanted;

    return peak >= silenceFloor;
}

void ScopePlot::plot (const dsp::ScopeRing::Frame* frames, int count)
{
    const float scale = (float) radius / shownRange;

    for (int i = 0; i < count; ++i)
    {
        const auto p = pointOf (frames[i]);
        const auto e = extent (p);
        if (! (e >= silenceFloor) || ! std::isfinite (e))
            continue;

        const auto column = std::clamp ((int) std::lround (p.across * scale) + radius, 0, size - 1);
        const auto row = std::clamp (radius - (int) std::lround (p.up * scale), 0, size - 1);
        auto& v = field[(size_t) (row * size + column)];
        if (v == levels)
            continue;

        lit += v == 0;
        v = levels;
    }
}

bool ScopePlot::isGuide (int column, int row)
{
    const int x = column - radius, y = row - radius;
    const bool onLine = x == 0 || y == 0 || x == y || x == -y;
    return onLine && (x + y) % 2 == 0;
}

const std::shared_ptr<std::vector<uint8_t>>& ScopePlot::picture (const Colours& colours)
{
    if (pixels != nullptr && builtGeneration == generation && builtColours == colours)
        return pixels;

    // The canvas may still hold the last picture; never change one it can see.
    if (pixels == nullptr || pixels.use_count() > 1)
        pixels = std::make_shared<std::vector<uint8_t>> ((size_t) (size * size * 4));

    std::array<uint32_t, levels + 1> shade {};
    shade[0] = colours.guide;
    for (int k = 1; k <= levels; ++k)
        shade[(size_t) k] = mix (colours.faded, colours.fresh, k, levels);

    auto* out = pixels->data();
    for (int row = size - 1; row >= 0; --row)
    {
        for (int column = 0; column < size; ++column, out += 4)
        {
            const int v = level (column, row);
            const bool drawn = v > 0 || isGuide (column, row);
            const uint32_t c = shade[(size_t) v];
            out[0] = (uint8_t) (c >> 16);
            out[1] = (uint8_t) (c >> 8);
            out[2] = (uint8_t) c;
            out[3] = drawn ? 255 : 0;
        }
    }

    builtGeneration = generation;
    builtColours = colours;
    ++builtId;
    return pixels;
}
} // namespace quillow
