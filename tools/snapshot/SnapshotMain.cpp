// Writes what the plug-in window shows to a PNG, without an audio device.
//
//   quillow_snapshot [--width 960] [--scale 3] [--palette LAB] [--crt LIGHT]
//                    [--set paramId=plainValue ...]
//                    [--level PEAK] [--corr C] [--clock SECONDS] [--pointer X,Y]
//                    [--blink] --out picture.png
//
// The display settings go into the project's UI properties, so the computer's
// own settings file is neither used nor changed. The scene options give fresh
// meters as if audio were playing, the animation clock, the pointer (logical
// pixels) and a blink, so that a given frame can be made again.

#include "PluginProcessor.h"
#include "pixel/PngFile.h"
#include "screen/Screen.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>
#include <iostream>

namespace
{
struct Options
{
    int width = 960;
    juce::String scale = "3", palette = "LAB", crt = "LIGHT";
    juce::StringPairArray params;
    juce::File out;

    std::optional<float> level, corr;
    double clock = 0;
    juce::Point<float> pointer { -1.0f, -1.0f };
    bool blink = false;
};

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        if (option == "--blink")
        {
            o.blink = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;

        const juce::String value (argv[++i]);
        if (option == "--width")
            o.width = value.getIntValue();
        else if (option == "--scale")
            o.scale = value;
        else if (option == "--palette")
            o.palette = value;
        else if (option == "--crt")
            o.crt = value;
        else if (option == "--set" && value.contains ("="))
            o.params.set (value.upToFirstOccurrenceOf ("=", false, false), value.fromFirstOccurrenceOf ("=", false, false));
        else if (option == "--level")
            o.level = value.getFloatValue();
        else if (option == "--corr")
            o.corr = value.getFloatValue();
        else if (option == "--clock")
            o.clock = value.getDoubleValue();
        else if (option == "--pointer" && value.contains (","))
            o.pointer = { value.upToFirstOccurrenceOf (",", false, false).getFloatValue(),
                          value.fromFirstOccurrenceOf (",", false, false).getFloatValue() };
        else if (option == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            return false;
    }
    return o.out != juce::File();
}

// Puts the scene into the asked state and draws it again: the first frame was
// drawn while the editor was built, at whatever the clocks said.
void holdScene (QuillowProcessor& processor, Screen& screen, const Options& o)
{
    if (o.level.has_value() || o.corr.has_value())
    {
        processor.outputPeak.store (o.level.value_or (0.0f));
        processor.outputCorrelation.store (o.corr.value_or (1.0f));
        processor.lastBlockMs.store (juce::Time::getMillisecondCounter());
    }

    const auto now = Screen::clock();
    screen.meterTime = -9;
    screen.peakHold = 0;
    screen.animClock = o.clock;
    screen.animLast = -1;
    screen.pointerPos = o.pointer;
    screen.blinkStart = o.blink ? now : -9.0;
    screen.nextBlink = now + 60;
    screen.renderNow();
}

int snapshot (const Options& o)
{
    QuillowProcessor processor;
    auto& ui = processor.uiTree;
    ui.setProperty ("w", o.width, nullptr);
    ui.setProperty ("d", o.scale, nullptr);
    ui.setProperty ("crt", o.crt, nullptr);
    ui.setProperty ("pal", o.palette, nullptr);
    ui.setProperty ("eco", "OFF", nullptr);

    for (const auto& id : o.params.getAllKeys())
    {
        auto* p = processor.apvts.getParameter (id);
        if (p == nullptr)
        {
            std::cerr << "unknown parameter " << id << "\n";
            return 2;
        }
        p->setValueNotifyingHost (p->convertTo0to1 (o.params[id].getFloatValue()));
    }

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* screen = dynamic_cast<Screen*> (editor->getChildComponent (0));
    if (screen == nullptr)
    {
        std::cerr << "the editor shows no screen\n";
        return 1;
    }
    holdScene (processor, *screen, o);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    if (! px::writePng (image, o.out))
    {
        std::cerr << "could not write " << o.out.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    if (! parse (argc, argv, options))
    {
        std::cerr << "usage: quillow_snapshot [--width 960] [--scale 1-4] [--palette LAB|DARK|PHOSPHOR|AMBER]\n"
                     "                        [--crt STRONG|LIGHT|OFF] [--set paramId=plainValue ...]\n"
                     "                        [--level PEAK] [--corr C] [--clock SECONDS] [--pointer X,Y]\n"
                     "                        [--blink] --out file.png\n";
        return 2;
    }
    // A picture needs no version check: read a feed that does not exist unless one is given.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    const juce::ScopedJuceInitialiser_GUI juce;
    return snapshot (options);
}
