#include "screen/Screen.h"

#include "plugin/PluginProcessor.h"
#include "render/Palettes.h"

namespace
{
// The plot's centre: the middle of the mascot's area (10, 21, 300, 112).
constexpr int kCentreX = 160, kCentreY = 77;
} // namespace

void Screen::watchScope (bool watch)
{
    if (watch == scopeWatched)
        return;

    scopeWatched = watch;
    if (watch)
        processor.scope.watch();
    else
        processor.scope.unwatch();
}

juce::Point<float> Screen::scope (double now)
{
    // Under the settings page the plot holds still, as the mascot does.
    if (! settingsOpen)
    {
        const auto got = processor.scope.read (scopeNext, scopeFrames.data(), (int) scopeFrames.size());
        scopeNext = got.next;
        scopePlot.update (scopeFrames.data(), got.count, now);
    }

    const auto s = canvas.scale;
    const auto& picture = scopePlot.picture ({ palette->colour[14], palette->colour[1], palette->colour[15] });
    canvas.blitShared (picture, scopePlot.pictureId(), ScopePlot::size, ScopePlot::size,
                       (kCentreX - ScopePlot::radius) * s, (kCentreY - ScopePlot::radius) * s,
                       ScopePlot::size * s, ScopePlot::size * s, 255);

    // The leader line meets the plot's right edge at the horizontal axis.
    return { (float) (kCentreX + ScopePlot::radius + 1), (float) kCentreY + 0.5f };
}
