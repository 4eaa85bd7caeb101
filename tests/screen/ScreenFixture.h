#pragma once

#include "PluginProcessor.h"
#include "screen/Screen.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

// The text runs of the last frame (outline font, pixel scale 2 and up).
inline juce::StringArray textRuns (const px::Canvas& canvas)
{
    juce::StringArray runs;
    for (const auto& c : canvas.cmds)
        if (c.type == px::Canvas::Cmd::Text)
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
    }

    Screen& screen()
    {
        if (screenPtr == nullptr)
            screenPtr = std::make_unique<Screen> (processor, settingsFile());
        return *screenPtr;
    }

    juce::File settingsFile() const { return folder.getChildFile ("Quillow.settings"); }

    // What another process would read from the settings file right now.
    juce::String storedOnComputer (const char* key) const
    {
        juce::PropertiesFile file (settingsFile(), Screen::settingsOptions());
        return file.getValue (key);
    }

    void storeOnComputer (const char* key, const char* value)
    {
        juce::PropertiesFile file (settingsFile(), Screen::settingsOptions());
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
        const auto& img = screen().canvas.img;
        const auto s = (float) screen().canvas.scale;
        return img.getPixelAt ((int) (x * s), (int) (y * s)).getARGB();
    }

    void renderAtScale (int scale)
    {
        processor.uiTree.setProperty ("d", scale, nullptr);
        screen().renderNow();
    }

    const testsupport::TemporaryFolder temporary { "quillow-screen-test" };
    const juce::File folder = temporary.get();
    QuillowProcessor processor;
    std::unique_ptr<Screen> screenPtr;
};
