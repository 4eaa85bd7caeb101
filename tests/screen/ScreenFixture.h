#pragma once

#include "plugin/PluginProcessor.h"
#include "pixel/PixelText.h"
#include "screen/Screen.h"
#include "support/MeterStandIn.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillow
{
// What a host hears from the processor: gestures and value changes, by parameter ID.
struct HostLog : juce::AudioProcessorListener
{
    static juce::String idOf (juce::AudioProcessor* p, int index)
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p->getParameters()[index]);
        return ranged != nullptr ? ranged->getParameterID() : juce::String();
    }

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override { changed.add (idOf (p, index)); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override { begun.add (idOf (p, index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override { ended.add (idOf (p, index)); }

    void clear()
    {
        begun.clear();
        ended.clear();
        changed.clear();
    }

    juce::StringArray begun, ended, changed;
};

// The text runs of the last frame (outline font, pixel scale 2 and up).
inline juce::StringArray textRuns (const pixel::Canvas& canvas)
{
    juce::StringArray runs;
    for (const auto& c : canvas.cmds)
        if (c.type == pixel::Canvas::Cmd::Text)
            runs.add (c.text);
    return runs;
}

// A real processor and a screen whose computer-wide settings file lives in a
// temporary folder that disappears with the fixture.
class ScreenFixture : public testing::Test
{
protected:
    ScreenFixture()
    {
        processor.uiTree.setProperty ("crt", "OFF", nullptr);
        processor.addListener (&host);
    }

    ~ScreenFixture() override
    {
        screenPtr.reset();
        processor.removeListener (&host);
    }

    Screen& screen()
    {
        if (screenPtr == nullptr)
        {
            screenPtr = std::make_unique<Screen> (link, settingsFile());
            screenPtr->presetLibrary().folder = presetFolder();
        }
        return *screenPtr;
    }

    juce::File settingsFile() const { return folder.getChildFile ("Quillow.settings"); }
    juce::File presetFolder() const { return folder.getChildFile ("Presets"); }

    // What another process would read from the settings file right now.
    juce::String storedOnComputer (const char* key) const
    {
        juce::PropertiesFile file (settingsFile(), Settings::fileOptions());
        return file.getValue (key);
    }

    void storeOnComputer (const char* key, const char* value)
    {
        juce::PropertiesFile file (settingsFile(), Settings::fileOptions());
        file.setValue (key, value);
        file.saveIfNeeded();
    }

    void setPlain (const char* paramId, float plain)
    {
        auto* p = processor.apvts.getParameter (paramId);
        ASSERT_NE (p, nullptr) << paramId;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    // Redraws at the given pixel scale and returns the canvas pixel under a logical point.
    juce::uint32 pixelAt (float x, float y)
    {
        const auto& img = screen().frameCanvas().img;
        const auto s = (float) screen().frameCanvas().scale;
        return img.getPixelAt ((int) (x * s), (int) (y * s)).getARGB();
    }

    // A canvas that measures text as the screen's does, at its pixel scale.
    void measureLikeTheScreen (pixel::Canvas& canvas)
    {
        canvas.lettering.setTypeface (pixel::loadEmbeddedTypeface());
        canvas.scale = screen().frameCanvas().scale;
    }

    void renderAtScale (int scale)
    {
        processor.uiTree.setProperty ("d", scale, nullptr);
        screen().renderNow();
    }

    // Synthetic pointer events at logical positions on a screen sized to no whole
    // multiple of 320 x 200. A press remembers its place for the drags and the release.
    juce::MouseEvent pointerEvent (juce::Point<float> logicalPos, int clicks = 1,
                                   juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                   bool wasDragged = false)
    {
        auto& s = screen();
        if (s.getWidth() == 0)
            s.setSize (1000, 625);
        const auto scale = juce::Point<float> ((float) s.getWidth() / 320.0f, (float) s.getHeight() / 200.0f);
        const juce::Point<float> position { logicalPos.x * scale.x, logicalPos.y * scale.y };
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 position, mods, 1.0f, 0, 0, 0, 0, &s, &s, juce::Time::getCurrentTime(),
                 pressedAt.value_or (position), juce::Time::getCurrentTime(), clicks, wasDragged };
    }

    void move (float x, float y) { screen().mouseMove (pointerEvent ({ x, y })); }

    void press (float x, float y, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        pressedAt.reset();
        const auto e = pointerEvent ({ x, y }, clicks, mods);
        pressedAt = e.position;
        screen().mouseDown (e);
    }

    // The framework calls a press dragged once it has moved 4 pixels.
    void drag (float x, float y, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        const auto e = pointerEvent ({ x, y }, clicks, mods);
        screen().mouseDrag (e);
        dragged = dragged || pressedAt->getDistanceFrom (e.position) >= 4;
    }

    void release (float x, float y, int clicks = 1, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        screen().mouseUp (pointerEvent ({ x, y }, clicks, mods, dragged));
        pressedAt.reset();
        dragged = false;
    }

    // A press and release in place, as one click of a multi-click when clicks > 1.
    void click (float x, float y, int clicks = 1)
    {
        press (x, y, clicks);
        release (x, y, clicks);
    }

    // A key pressed while the screen has the keyboard; true when the screen used it.
    bool key (int code, juce::ModifierKeys mods = {}, juce::juce_wchar character = 0)
    {
        return screen().keyPressed (juce::KeyPress (code, mods, character));
    }

    // Every key let go, as the framework tells the screen.
    void releaseKeys() { screen().keyStateChanged (false); }

    bool undo() { return key ('z', juce::ModifierKeys::commandModifier); }
    bool redo() { return key ('y', juce::ModifierKeys::commandModifier); }

    juce::String shownMessage() { return screen().sharedState().message.has_value() ? screen().sharedState().message->text : juce::String(); }

    // Plain value of a parameter.
    float plain (const char* paramId) const
    {
        auto* p = processor.apvts.getParameter (paramId);
        return p->convertFrom0to1 (p->getValue());
    }

    std::optional<juce::Point<float>> pressedAt;
    bool dragged = false;

    const testsupport::TemporaryFolder temporary { "quillow-screen-test" };
    const juce::File folder = temporary.get();
    QuillowProcessor processor;
    testsupport::MeterStandIn link { processor };
    HostLog host;
    std::unique_ptr<Screen> screenPtr;
};
} // namespace quillow
