#pragma once

#include "pixel/Canvas.h"
#include "pixel/PixelText.h"

#include <set>
#include <utility>

namespace quillow
{
namespace pixeltest
{

// Raw premultiplied 0xAARRGGBB word, as the canvas writes it.
inline uint32_t pixelAt (const juce::Image& img, int x, int y)
{
    const juce::Image::BitmapData data (img, juce::Image::BitmapData::readOnly);
    return *reinterpret_cast<const uint32_t*> (data.getPixelPointer (x, y));
}

inline void fill (juce::Image& img, uint32_t value)
{
    juce::Image::BitmapData data (img, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            *reinterpret_cast<uint32_t*> (data.getPixelPointer (x, y)) = value;
}

// How many pixels differ from value.
inline int countDifferent (const juce::Image& img, uint32_t value)
{
    const juce::Image::BitmapData data (img, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            n += *reinterpret_cast<const uint32_t*> (data.getPixelPointer (x, y)) != value ? 1 : 0;
    return n;
}

// How many pixels differ between two images of the same size.
inline int countDifferent (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < da.height; ++y)
        for (int x = 0; x < da.width; ++x)
            n += *reinterpret_cast<const uint32_t*> (da.getPixelPointer (x, y)) != *reinterpret_cast<const uint32_t*> (db.getPixelPointer (x, y)) ? 1 : 0;
    return n;
}

using TileSet = std::set<std::pair<int, int>>;

// The (column, row) tiles that a tile-aligned dirty region covers.
inline TileSet tilesOf (const juce::RectangleList<int>& region, int tile)
{
    TileSet tiles;
    for (const auto& r : region)
        for (int y = r.getY(); y < r.getBottom(); y += tile)
            for (int x = r.getX(); x < r.getRight(); x += tile)
                tiles.insert ({ x / tile, y / tile });
    return tiles;
}

inline juce::Typeface::Ptr embeddedTypeface()
{
    static const auto typeface = pixel::loadEmbeddedTypeface();
    return typeface;
}

// One frame: begin, draw, end and replay; returns the dirty region.
template <typename Draw>
juce::RectangleList<int> frame (pixel::Canvas& canvas, int scale, Draw&& draw)
{
    canvas.begin (scale);
    draw (canvas);
    auto dirty = canvas.end();
    canvas.replay (dirty);
    return dirty;
}

} // namespace pixeltest
} // namespace quillow
