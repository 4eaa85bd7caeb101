#pragma once

#include "pixel/Canvas.h"
#include "dsp/ScopeRing.h"
#include "render/Palettes.h"
#include "screen/ScopePlot.h"

#include <vector>

namespace quillow
{
// The vectorscope head: the processor's newest output frames plotted in the
// mascot's area. The processor feeds the scope only while a screen watches it.
class ScopeView
{
public:
    explicit ScopeView (dsp::ScopeRing& ring);
    ~ScopeView();

    void watch (bool watch);
    bool watching() const { return watched; }

    // Takes the new frames (unless `still`) and draws the plot; returns where the leader line ends.
    juce::Point<float> draw (pixel::Canvas& canvas, const Palette& palette, double now, bool still);

    // Starts over from the newest frames, all of them fresh.
    void restart();

    // Plot pixels still lit.
    int litPixels() const { return plot.litPixels(); }

private:
    ScopePlot plot;

    static constexpr int framesPerDraw = 4096;
    dsp::ScopeRing& ring;
    std::vector<dsp::ScopeRing::Frame> frames = std::vector<dsp::ScopeRing::Frame> ((size_t) framesPerDraw);
    std::uint64_t next = 0;
    bool watched = false;
};
} // namespace quillow
