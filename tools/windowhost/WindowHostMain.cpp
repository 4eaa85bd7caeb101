// Shows the plug-in window on the desktop, as a host would, for tests that
// drive it with real pointer events.
//
//   quillow_window_host --width 1000 --probe-file path
//
// Prints "SCREEN x y w h" (the screen's desktop bounds) once the window is up.
// Whenever the probe file appears it prints one "paramId=plainValue" line per
// parameter and "END", then deletes the file; a probe file holding "quit"
// ends the program after printing.

#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "gl/X11Host.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

using namespace quillow;

namespace
{
class Host : private juce::Timer
{
public:
    Host (int width, juce::File probe) : probeFile (std::move (probe))
    {
        processor.uiTree.setProperty (uiKey::width, width, nullptr);
        editor.reset (processor.createEditor());
        editor->setTopLeftPosition (40, 30);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        startTimer (50);
    }

    ~Host() override { editor.reset(); }

private:
    void timerCallback() override
    {
        if (! announced && editor->isShowing())
        {
            // The screen is the editor's first child; its bounds decide the pixel mapping.
            const auto b = editor->getChildComponent (0)->getScreenBounds();
            std::cout << "SCREEN " << b.getX() << " " << b.getY() << " " << b.getWidth() << " " << b.getHeight()
                      << std::endl;
            announced = true;
        }

        if (! probeFile.existsAsFile())
            return;

        const auto quit = probeFile.loadFileAsString().trim() == "quit";
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                std::cout << ranged->getParameterID() << "=" << ranged->convertFrom0to1 (ranged->getValue()) << "\n";
        std::cout << "END" << std::endl;
        probeFile.deleteFile();

        if (quit)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }

    QuillowProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    const juce::File probeFile;
    bool announced = false;
};
} // namespace

int main (int argc, char** argv)
{
    int width = 1000;
    juce::File probeFile;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--width")
            width = value.getIntValue();
        else if (option == "--probe-file")
            probeFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }
    if (probeFile == juce::File())
    {
        std::cerr << "usage: quillow_window_host [--width 1000] --probe-file path\n";
        return 2;
    }
    // No version check from a test window.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    gl::prepareX11Host();
    const juce::ScopedJuceInitialiser_GUI juce;
    {
        Host host (width, probeFile);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    return 0;
}
