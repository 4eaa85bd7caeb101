// Writes what the plug-in window shows to a PNG, without an audio device.
//
//   quillow_snapshot [--width 960] [--scale 3] [--palette LAB] [--crt LIGHT]
//                    [--set paramId=plainValue ...] --out picture.png
//
// The display settings go into the project's UI properties, so the computer's
// own settings file is neither used nor changed.

#include "PluginProcessor.h"
#include "pixel/PngFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
struct Options
{
    int width = 960;
    juce::String scale = "3", palette = "LAB", crt = "LIGHT";
    juce::StringPairArray params;
    juce::File out;
};

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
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
        else if (option == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            return false;
    }
    return argc % 2 == 1 && o.out != juce::File();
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
                     "                        [--crt STRONG|LIGHT|OFF] [--set paramId=plainValue ...] --out file.png\n";
        return 2;
    }
    // A picture needs no version check: read a feed that does not exist unless one is given.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    const juce::ScopedJuceInitialiser_GUI juce;
    return snapshot (options);
}
