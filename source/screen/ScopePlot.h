#pragma once

#include "dsp/ScopeRing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillow
{
// The vectorscope's picture: mid upwards and side across (towards R on the
// right, so the L-only and R-only diagonals point at the scene's L and R),
// scaled by a slow peak follower so quiet material stays visible. Each point
// lights one pixel that fades in a few quantised steps, so silence leaves an
// empty, unchanging picture and a steady signal settles on identical frames.
// Message thread only.
class ScopePlot
{
public:
    static constexpr int radius = 52;
    static constexpr int size = 2 * radius + 1; // pixels across and down
    static constexpr int levels = 6;            // brightness steps of a lit pixel
    static constexpr double fadeSeconds = 0.3;

    // Fades what the time since the last call asks for and plots the new
    // frames; true when any pixel changed.
    bool update (const dsp::ScopeRing::Frame* frames, int count, double now);

    // Brightness of a pixel, 0 (dark) to `levels`; row 0 at the top.
    int level (int column, int row) const { return field[(size_t) (row * size + column)]; }
    int litPixels() const { return lit; }

    // The amplitude that reaches the plot's edge.
    float range() const { return shownRange; }

    struct Colours
    {
        uint32_t fresh, faded, guide;
        bool operator== (const Colours&) const = default;
    };

    // The plot with its guides as RGBA rows, bottom row first, transparent
    // where nothing is drawn; rebuilt only when the picture or the colours
    // changed. The id changes exactly when the content does.
    const std::shared_ptr<std::vector<uint8_t>>& picture (const Colours& colours);
    uint64_t pictureId() const { return builtId; }

private:
    void fade (double now);
    bool follow (const dsp::ScopeRing::Frame* frames, int count, double now);
    void plot (const dsp::ScopeRing::Frame* frames, int count);
    static bool isGuide (int column, int row);

    std::vector<uint8_t> field = std::vector<uint8_t> ((size_t) (size * size), 0);
    std::vector<uint8_t> previous = field;
    int lit = 0;
    uint64_t generation = 1;
    double lastFade = -1, lastFollow = -1;
    float follower = 0, shownRange = 1;

    std::shared_ptr<std::vector<uint8_t>> pixels;
    Colours builtColours {};
    uint64_t builtGeneration = 0, builtId = 0;
};
} // namespace quillow
