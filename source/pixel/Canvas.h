#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace px
{

// The drawing surface of the whole screen. Each frame records a list of
// commands with 64-bit content signatures; end() diffs them against the last
// frame on a grid of 8 x 8 logical-pixel tiles, and replay() repaints only the
// tiles whose content changed. Message thread only.
class Canvas
{
public:
    static constexpr int logicalWidth = 320;
    static constexpr int logicalHeight = 200;
    static constexpr int tileLogical = 8;

    struct Cmd
    {
        enum Type : uint8_t { Rect = 0, Text = 1, Blit = 2 };

        // Indices into args: Text uses the first two, Blit all six.
        enum Arg { textX64 = 0, baseline = 1, dstX = 0, dstY = 1, dstW = 2, dstH = 3, srcW = 4, srcH = 5 };

        Type type = Rect;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint32_t colour = 0;
        uint64_t sig = 0;
        juce::String text;
        std::array<int, 6> args {};
        std::shared_ptr<std::vector<uint8_t>> pixels;
    };

    struct Sig
    {
        uint64_t sig = 0;
        int x = 0, y = 0, w = 0, h = 0;
    };

    struct Tile
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        uint64_t sig = 0;
    };

    struct BlitSlot
    {
        uint64_t key = 0;
        int64_t lastUse = 0;
        std::vector<Tile> tiles;
    };

    // Case folding is cached per text hash; the source text is kept so that
    // two texts with the same hash never share a folded result.
    struct Folded
    {
        juce::String source, upper;
    };

    Canvas();
    ~Canvas();

    // Frame cycle: begin(s), drawing, end(), replay(result of end()).
    void begin (int pixelScale);
    Cmd& add (Cmd::Type type, int x0, int y0, int x1, int y1, uint32_t colour);
    juce::RectangleList<int> end();
    void replay (const juce::RectangleList<int>& dirty);

    // A rectangle in logical pixels of the 320 x 200 screen; colours are unpremultiplied ARGB.
    void rect (float x, float y, float w, float h, uint32_t colour);

    // An RGBA buffer, rows stored bottom first, scaled into a device rectangle and
    // drawn only inside `within` (device pixels) when given. A non-zero id names the
    // buffer's content, so a repeated call reuses its tiling without hashing.
    void blitShared (const std::shared_ptr<std::vector<uint8_t>>& pixels, uint64_t id,
                     int srcW, int srcH, int x, int y, int w, int h, uint8_t alpha,
                     std::optional<juce::Rectangle<int>> within = std::nullopt);

    // A logical rectangle in device pixels, its edges rounded as rect() rounds them.
    juce::Rectangle<int> deviceArea (juce::Rectangle<float> logical) const;

    // Text in capitals: bitmap font at scale 1 or without typeface, else the outline font.
    void text (const juce::String& str, float x, float y, uint32_t colour);
    int tw (const juce::String& str);
    void glyph (juce::juce_wchar c, float x, float y, float cell, uint32_t colour);

    juce::String upperCached (const juce::String& str);
    juce::Font font (float size) const;
    float charW (juce::juce_wchar c);

    // Set from the environment variable QL_NO_INCR: every frame is repainted whole.
    static bool noIncr;

    juce::Image img;
    int scale = 3;
    juce::Rectangle<int> clip;
    juce::Typeface::Ptr typeface;

    std::array<BlitSlot, 4> blitSlots;
    int64_t blitClock = 0;

    std::vector<Cmd> cmds;
    std::vector<Sig> prevSigs, curSigs;
    std::vector<uint8_t> dirtyTiles;
    bool full = true;

    std::unordered_map<wchar_t, float> widthCache;
    std::unordered_map<uint64_t, Folded> upperCache;
    std::unordered_map<uint64_t, juce::GlyphArrangement> textCache;

    static constexpr size_t upperCacheLimit = 2000;
    static constexpr size_t textCacheLimit = 1500;

private:
    bool bitmapText() const { return scale == 1 || typeface == nullptr; }
    double toDevice (float logical) const;
    void flushRun (const juce::String& u, juce::CharPointer_UTF8 start, juce::CharPointer_UTF8 end, float& pen, float ty, uint32_t colour);
    void markDirty (const Sig& s, int tile, int cols);
    void drawRect (const Cmd& c, juce::Rectangle<int> area);
    void drawBlit (const Cmd& c, juce::Rectangle<int> area);
    void drawText (const Cmd& c);

    std::unique_ptr<juce::Image::BitmapData> replayBitmap;
    std::unique_ptr<juce::Graphics> replayGraphics;

    JUCE_DECLARE_NON_COPYABLE (Canvas)
};

} // namespace px
