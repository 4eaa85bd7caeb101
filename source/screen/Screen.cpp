#include "screen/Screen.h"

#include "model/ParameterIds.h"
#include "model/UiKeys.h"
#include "pixel/PixelText.h"
#include "screen/ControlId.h"
#include "screen/views/FocusMark.h"
#include "screen/views/HelpBubble.h"

namespace quillow
{
namespace
{
constexpr const char* kProductCode = "Qlwr";
} // namespace

Screen::Screen (ProcessorLink& p, const juce::File& settingsFile)
    : processor (p),
      ui (p.projectUi()),
      settings (p.projectUi(), settingsFile, parameters),
      presets (parameters, p.projectUi(), Settings::defaultPresetFolder()),
      actions (parameters, settings, presets, p.listenSwitch(), ui, *update, state, clock),
      scene (p, parameters, settings)
{
    setOpaque (true);
    // A click gives the screen the keys; until then they stay the host's.
    setWantsKeyboardFocus (true);
    settings.onChange = [this] (int row) { settingChanged (row); };
    update->begin (settings.computerFile(), kProductCode, JucePlugin_VersionString);
    bornAt = now();
    canvas.lettering.setTypeface (pixel::loadEmbeddedTypeface());
    renderNow();
    startTimer (1000);
}

Screen::~Screen()
{
    stopTimer();
}

pixel::Canvas::Repaint Screen::repaintAsked()
{
    return juce::SystemStats::getEnvironmentVariable ("QL_NO_INCR", {}).isNotEmpty() ? pixel::Canvas::Repaint::wholeFrame
                                                                                     : pixel::Canvas::Repaint::changedTiles;
}

CrtMode Screen::crtMode() const
{
    if (settings.get (uiKey::eco) == "ON")
        return CrtMode::off;
    const auto crtSetting = settings.get (uiKey::crt);
    return crtSetting == "OFF" ? CrtMode::off : crtSetting == "LIGHT" ? CrtMode::light
                                                                      : CrtMode::strong;
}

// Any setting may change how every pixel looks.
void Screen::settingChanged (int)
{
    crt.invalidateOverlay();
    canvas.full = true;
}

void Screen::holdTime (double seconds)
{
    clock.hold (seconds);
    bornAt = 0;
}

void Screen::hold (const ScenePose& pose)
{
    const auto time = now();
    scene.hold (time, pose.clock, pose.blink, pose.meters);
    state.pointerPos = pose.pointer;
    state.settingsOpen = pose.settingsOpen;
    if (pose.reaction >= 0)
        actions.showReaction (pose.reaction);
    if (pose.focus != controlId::none)
        keys.focus (pose.focus);
}

float Screen::outputLevel() const
{
    return scene.metersAt (now()).peak;
}

pacing::Pace Screen::currentPace (double now) const
{
    pacing::Pace pace;
    pace.eco = settings.get (uiKey::eco) == "ON";
    pace.fps60 = settings.get (uiKey::fps) == "60";
    pace.active = now - state.lastPointerActivity < 0.3 || state.dragId != controlId::none;
    pace.animating = state.reaction.has_value()
                     || (state.message.has_value() && state.message->until > now)
                     || (! state.settingsOpen && std::abs (scene.mascotMotion().shownWide - parameters.plain (paramId::wide)) > 0.002f);
    pace.level = outputLevel();
    return pace;
}

void Screen::timerCallback()
{
    upkeep();
}

void Screen::upkeep()
{
    // A hidden editor still records the day's check, so it is not asked again.
    update->take (settings.computerFile());
    input.endIdleWheelGesture (now());
}

void Screen::tick()
{
    upkeep();

    const auto now = Screen::now();
    const auto due = pacing::frameDue (lastFrame, pacing::frameInterval (currentPace (now)), now);
    if (due < 0)
        return;

    lastFrame = due;

    // The display server ends a drag's pointer grab when the window is hidden,
    // and the release goes to another window: the host's gesture must end too.
    if (input.dragging() && ! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
        input.endLostDrag();

    // Whether the window shows is asked of the display server, so only when a frame is due.
    // A hidden editor draws nothing, so the processor need not feed its scope.
    if (! isShowing())
    {
        scene.hidden();
        return;
    }

    // The overlay is stretched while the window is resized and rebuilt once it settles.
    if (resizing && now - resizedAt > 0.3
        && ! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
    {
        resizing = false;
        crt.invalidateOverlay();
        repaint();
    }

    const auto changed = renderNow();

    // STRONG animates flicker and roll bar in paint, so it always repaints everything.
    if (crtMode() == CrtMode::strong)
        repaint();
    else if (changed)
        for (const auto& area : repaintArea())
            repaint (area);
}

juce::RectangleList<int> Screen::repaintArea() const
{
    const auto& image = crt.compositeImage();
    const auto sx = (float) getWidth() / (float) std::max (1, image.getWidth());
    const auto sy = (float) getHeight() / (float) std::max (1, image.getHeight());

    // Each changed part alone: the framework clears and copies all it repaints,
    // and the parts' bounding box is some three times their area.
    juce::RectangleList<int> areas;
    for (const auto& d : crt.dirtyArea())
    {
        // Two extra pixels cover the smoothing of the scaled image.
        areas.add (juce::Rectangle<int>::leftTopRightBottom (
            (int) std::floor ((float) d.getX() * sx) - 2,
            (int) std::floor ((float) d.getY() * sy) - 2,
            (int) std::ceil ((float) d.getRight() * sx) + 2,
            (int) std::ceil ((float) d.getBottom() * sy) + 2));
    }
    areas.clipTo (getLocalBounds());
    return areas;
}

bool Screen::renderNow()
{
    palette = &kPal[(size_t) paletteIndex (settings.get (uiKey::palette))];
    const auto scale = juce::jlimit (1, 4, settings.get (uiKey::pixels).getIntValue());

    canvas.begin (scale);
    scene.chooseHead (*this, state.settingsOpen);
    hits.clear();
    step (now());

    const auto dirty = canvas.end();
    canvas.replay (dirty);
    return crt.update (canvas.img, dirty, crtMode(), scale);
}

void Screen::drawFrameAt (double time)
{
    canvas.begin (canvas.scale);
    hits.clear();
    step (time);
    canvas.end();
}

void Screen::step (double time)
{
    if (state.reaction.has_value() && time - state.reaction->since > 1.3)
        state.reaction.reset();

    const Frame frame { canvas, *palette, hits, state, time };
    panel.top (frame);
    scene.draw (frame);
    panel.controls (frame);

    // The settings page covers the panel; only the two buttons above it stay clickable.
    if (state.settingsOpen)
    {
        std::erase_if (hits, [] (const Hit& h) { return h.id != controlId::settings && h.id != controlId::help; });
        settingsPage.draw (frame, scene.openGlFailed());
    }

    focusMark (frame, keys.marked());
    panel.messageLine (frame);

    if (ui.getProperty (uiKey::help, false))
        helpBubble (frame);
}

void Screen::resized()
{
    if (isShowing())
    {
        resizedAt = now();
        resizing = true;
    }
    else
    {
        crt.invalidateOverlay();
    }
}

void Screen::paint (juce::Graphics& g)
{
    crt.paint (g, getWidth(), getHeight(), crtMode(), canvas.scale, resizing, now(), bornAt);
}
} // namespace quillow
