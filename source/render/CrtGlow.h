#pragma once

#include "render/GradeRow.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quillow
{
// The soft light that bright parts of the picture spread around them: the
// canvas sampled on a grid of 160 x 100 cells two canvas pixels apart at
// scale 1, blurred, its colour graded, and spread back across the canvas's
// width as one row of B, G, R, unused bytes per grid row. Message thread only.
class CrtGlow
{
public:
    // Works out the glow of the whole canvas, lighting the picture by `strength`.
    void rebuild (const juce::Image& canvasImage, int pixelScale, float strength);

    // The glow rows around canvas row y from column x on, and the lower one's weight.
    GlowRows rowsAt (int x, int y, int pixelScale) const;

private:
    void sample (const juce::Image& canvasImage, int pixelScale);
    void blurAlongRows();
    void blurDownColumns();
    void grade (float strength);
    void spread (int width, int pixelScale);
    void mapColumns (int width, int pixelScale);

    std::vector<float> grid, swap;     // cells of R, G, B, row by row
    std::vector<uint8_t> rows;         // one per grid row, image width x 4 bytes
    std::vector<int> runStart;         // per cell, the first image column it is the left cell of
    std::vector<float> rightWeight;    // per image column, the right cell's share
    int rowBytes = 0, mappedScale = 0; // what the rows and the column map are for
};
} // namespace quillow
