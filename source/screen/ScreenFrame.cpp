/*
 * Runs the screen's frame loop from a timer. A tick first does the upkeep that must go on while
 * hidden, then stops early if the editor isn't showing or the pace says no frame is due. Otherwise
 * renderNow() rebuilds the picture from the settings and the model, and the changed part of the
 * component is marked for repainting. paint() builds nothing itself: it shows what the last
 * renderNow() left in the CRT, so the constructor renders once before the timer starts.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "pixel/PixelText.h"
#include "screen/ControlId.h"
#include "render/Palettes.h"

namespace
{
constexpr const char* kProductCode = "Qlwr";
} // namespace

Screen::Screen (QuillowProcessor& p, const juce::File& settingsFile)
    : processor (p),
      ui (p.uiTree),
      props (std::make_unique<juce::PropertiesFile> (settingsFile, settingsOptions()))
{
    setOpaque (true);
    update->begin (*props, kProductCode, JucePlugin_VersionString);
    bornAt = clock();
    canvas.lettering.setTypeface (px::loadEmbeddedTypeface());
    // Starting at the parameter's own value keeps currentPace() from seeing a difference and
    // counting the new screen as animating.
    shownWide = val (paramId::wide);
    renderNow();
    startTimer (timerIntervalMs());
}

Screen::~Screen()
{
    // The timer goes first so that no tick can start while the rest is taken apart.
    stopTimer();
    watchScope (false);
    endWheelGesture();
    // Closing the editor in mid-drag would otherwise leave the parameter's change gesture open in
    // the host.
    if (const auto* id = dragParamId (dragId))
        if (auto* p = parameter (id))
            p->endChangeGesture();
    mibbet3D.detach();
    current3D = {};
}

double Screen::clock()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

double Screen::frameInterval (const Pace& pace)
{
    if (pace.eco)
        return pace.active ? 1.0 / 30.0 : 1.0 / 15.0;
    if (pace.active || pace.animating)
        return pace.fps60 ? 1.0 / 60.0 : 1.0 / 30.0;
    return pace.level > 0.003f ? 1.0 / 15.0 : 1.0 / 20.0;
}

Screen::Pace Screen::currentPace (double now) const
{
    Pace pace;
    pace.eco = setting (uiKey::eco) == "ON";
    pace.fps60 = setting (uiKey::fps) == "60";
    // A held control counts as active even when the pointer has rested for longer than 0.3 s.
    pace.active = now - lastPointerActivity < 0.3 || dragId != controlId::none;
    pace.animating = reaction.has_value()
                     || (message.has_value() && message->until > now)
                     || (! settingsOpen && std::abs (shownWide - val (paramId::wide)) > 0.002f);
    pace.level = outputLevel();
    return pace;
}

void Screen::timerCallback()
{
    tick();
}

void Screen::tick()
{
    // A hidden editor still records the day's check, so it is not asked again.
    update->take (*props);
    endIdleWheelGesture (clock());

    // A hidden editor draws nothing, so the processor need not feed its scope.
    if (! isShowing())
    {
        watchScope (false);
        return;
    }

    const auto now = clock();

    // The overlay is stretched while the window is resized and rebuilt once it settles.
    if (resizing && now - resizedAt > 0.3
        && ! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
    {
        resizing = false;
        crt.invalidateOverlay();
        repaint();
    }

    // Timer ticks may arrive up to 3 ms early.
    if (frameInterval (currentPace (now)) - 0.003 > now - lastFrame)
        return;

    // Set only when a frame is drawn, so skipped ticks don't push the next frame back. At 1/60 s a
    // tick 14 ms after the last frame draws (16.7 - 3 = 13.7), while one after 13 ms waits.
    lastFrame = now;
    const auto changed = renderNow();

    // STRONG animates flicker and roll bar in paint, so it always repaints everything.
    if (crtMode() == CrtMode::strong)
        repaint();
    else if (changed)
        if (const auto area = repaintArea(); ! area.isEmpty())
            repaint (area);
}

// Maps the changed part of the composite image to component pixels, rounding outwards. With a 640
// pixel wide image shown 960 wide, columns 11 to 21 become 16.5 to 31.5, then 16 to 32, and 14 to
// 34 with the margin.
juce::Rectangle<int> Screen::repaintArea() const
{
    const auto& image = crt.compositeImage();
    const auto sx = (float) getWidth() / (float) std::max (1, image.getWidth());
    const auto sy = (float) getHeight() / (float) std::max (1, image.getHeight());
    const auto d = crt.dirtyBounds();

    // Two extra pixels cover the smoothing of the scaled image.
    const auto area = juce::Rectangle<int>::leftTopRightBottom (
        (int) std::floor ((float) d.getX() * sx) - 2,
        (int) std::floor ((float) d.getY() * sy) - 2,
        (int) std::ceil ((float) d.getRight() * sx) + 2,
        (int) std::ceil ((float) d.getBottom() * sy) + 2);
    return area.getIntersection (getLocalBounds());
}

bool Screen::renderNow()
{
    P = kPal[(size_t) paletteIndex (setting (uiKey::palette))];
    // Text that isn't a number reads as 0 and is raised to 1.
    const auto scale = juce::jlimit (1, 4, setting (uiKey::pixels).getIntValue());

    canvas.begin (scale);
    // The head is chosen before step() draws, and the hit regions are emptied before step() fills
    // them again. The replay must come before the CRT update, which reads the canvas image.
    chooseHead();
    hits.clear();
    step (clock());

    const auto dirty = canvas.end();
    canvas.replay (dirty);
    return crt.update (canvas.img, dirty, crtMode(), scale);
}

void Screen::resized()
{
    if (isShowing())
    {
        // Every further resize restarts the 0.3 s that tick() waits before rebuilding the overlay.
        resizedAt = clock();
        resizing = true;
    }
    else
    {
        crt.invalidateOverlay();
    }
}

void Screen::paint (juce::Graphics& g)
{
    crt.paint (g, getWidth(), getHeight(), crtMode(), canvas.scale, resizing, clock(), bornAt);
}
