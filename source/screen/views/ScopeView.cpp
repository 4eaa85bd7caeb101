/*
 * Moves new output frames from the ring into the plot and draws it centred in the mascot's area.
 * Each read starts from the position the last one returned, and a still draw shows the plot
 * without reading.
 */
#include "screen/views/ScopeView.h"

namespace quillow
{
namespace
{
// The plot's centre: the middle of the mascot's area (10, 21, 300, 112).
constexpr int kCentreX = 160, kCentreY = 77;
} // namespace

ScopeView::ScopeView (dsp::ScopeRing& r) : ring (r) {}

ScopeView::~ScopeView()
{
    watch (false);
}

void ScopeView::watch (bool w)
{
    // SceneView calls this on every frame; repeats stop here, so watch and unwatch reach the ring
    // strictly in turn, with the destructor closing a watch left open.
    if (w == watched)
        return;

    watched = w;
    if (w)
        ring.watch();
    else
        ring.unwatch();
}

void ScopeView::restart()
{
    plot = {};
    next = 0;
}

juce::Point<float> ScopeView::draw (pixel::Canvas& canvas, const Palette& palette, double now, bool still)
{
    if (! still)
    {
        const auto got = ring.read (next, frames.data(), (int) frames.size());
        next = got.next;
        plot.update (frames.data(), got.count, now);
    }

    const auto s = canvas.scale;
    const auto& picture = plot.picture ({ palette.colour[14], palette.colour[1], palette.colour[15] });
    canvas.blitShared (picture, plot.pictureId(), ScopePlot::size, ScopePlot::size,
                       (kCentreX - ScopePlot::radius) * s, (kCentreY - ScopePlot::radius) * s,
                       ScopePlot::size * s, ScopePlot::size * s, 255);

    // The leader line meets the plot's right edge at the horizontal axis.
    return { (float) (kCentreX + ScopePlot::radius + 1), (float) kCentreY + 0.5f };
}
} // namespace quillow
