// Shows the plug-in window on the desktop, as a host would, for tests that
// drive it with real pointer events.
//
//   quillow_window_host --width 1000 --probe-file path [--head HD] [--play sound.wav] [--blank 1]
//                       [--set paramId=plainValue]...
//
// Prints "SCREEN x y w h" (the screen's desktop bounds) once the window is up.
// --play feeds a sound file through the processor in real time, over and over,
// on a thread named "audio", as a host's audio callback would.
// --blank 1 shows an empty window of the editor's size in place of the editor:
// what the framework's window costs on its own.
// Whenever the probe file appears it prints one "paramId=plainValue" line per
// parameter, "gesturesOpen=N" (host gestures begun and not ended) and "END",
// then deletes the file; a probe file holding "quit" ends the program after
// printing.

#include "common/PlainValues.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "gl/X11Host.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

using namespace quillow;

namespace
{
// Plays a whole sound file through the processor in blocks, each when its time comes.
class Player : public juce::Thread
{
public:
    Player (QuillowProcessor& p, const juce::File& file) : juce::Thread ("audio"),
                                                           processor (p)
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        if (const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file)); reader != nullptr)
        {
            sampleRate = reader->sampleRate;
            sound.setSize (2, (int) reader->lengthInSamples);
            reader->read (&sound, 0, sound.getNumSamples(), 0, true, true);
        }
    }

    bool loaded() const { return sound.getNumSamples() >= blockSize && sampleRate > 0; }

    void run() override
    {
        processor.prepareToPlay (sampleRate, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto due = juce::Time::getMillisecondCounterHiRes();

        for (int position = 0; ! threadShouldExit(); position = (position + blockSize) % (sound.getNumSamples() - blockSize))
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, sound, c, position, blockSize);
            processor.processBlock (block, midi);

            due += blockMs;
            if (const auto wait = due - juce::Time::getMillisecondCounterHiRes(); wait > 0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    static constexpr int blockSize = 512;
    QuillowProcessor& processor;
    juce::AudioBuffer<float> sound;
    double sampleRate = 0;
};

// Black, opaque and still, with a child where the editor has its screen.
class Blank : public juce::Component
{
public:
    Blank (int width, int height)
    {
        setOpaque (true);
        addAndMakeVisible (child);
        setSize (width, height);
        child.setBounds (getLocalBounds());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

private:
    juce::Component child;
};

// The host's view of gestures: begun and not yet ended.
struct OpenGestures final : juce::AudioProcessorListener
{
    int open = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++open; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { --open; }
};

class Host : private juce::Timer
{
public:
    Host (int width, const juce::String& head, bool blank, juce::File probe) : probeFile (std::move (probe))
    {
        processor.addListener (&gestures);
        processor.uiTree.setProperty (uiKey::width, width, nullptr);
        if (head.isNotEmpty())
            processor.uiTree.setProperty (uiKey::head, head, nullptr);
        editor.reset (processor.createEditor());
        if (blank)
            editor = std::make_unique<Blank> (editor->getWidth(), editor->getHeight());
        editor->setTopLeftPosition (40, 30);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        // A probe is answered within a quarter of a second; the timer adds no
        // more wakeups than that to what an editor costs on its own.
        startTimer (250);
    }

    ~Host() override
    {
        if (player != nullptr)
            player->stopThread (2000);
        editor.reset();
        processor.removeListener (&gestures);
    }

    bool set (const tools::PlainValues& values) { return values.applyTo (processor.apvts); }

    bool play (const juce::File& file)
    {
        player = std::make_unique<Player> (processor, file);
        if (! player->loaded())
            return false;
        player->startThread (juce::Thread::Priority::high);
        return true;
    }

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
        std::cout << "gesturesOpen=" << gestures.open << "\n"
                  << "END" << std::endl;
        probeFile.deleteFile();

        if (quit)
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        }
    }

    QuillowProcessor processor;
    OpenGestures gestures;
    std::unique_ptr<Player> player;
    std::unique_ptr<juce::Component> editor;
    const juce::File probeFile;
    bool announced = false;
};
} // namespace

int main (int argc, char** argv)
{
    int width = 1000;
    juce::String head;
    bool blank = false;
    tools::PlainValues plainValues;
    juce::File probeFile, sound;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--width")
            width = value.getIntValue();
        else if (option == "--probe-file")
            probeFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--head")
            head = value;
        else if (option == "--set")
            plainValues.add (value);
        else if (option == "--blank")
            blank = value.getIntValue() != 0;
        else if (option == "--play")
            sound = juce::File::getCurrentWorkingDirectory().getChildFile (value);
    }
    if (probeFile == juce::File())
    {
        std::cerr << "usage: quillow_window_host [--width 1000] [--head HD|PIXEL|2D|SCOPE] [--play sound.wav] [--blank 1] [--set id=value] --probe-file path\n";
        return 2;
    }
    // No version check from a test window.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    gl::prepareX11Host();
    const juce::ScopedJuceInitialiser_GUI juce;
    {
        Host host (width, head, blank, probeFile);
        if (! host.set (plainValues))
            return 2;
        if (sound != juce::File() && ! host.play (sound))
        {
            std::cerr << "could not read " << sound.getFullPathName() << "\n";
            return 1;
        }
        juce::MessageManager::getInstance()->runDispatchLoop();
    }
    return 0;
}
