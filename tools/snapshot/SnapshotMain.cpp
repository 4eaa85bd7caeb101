// Writes what the plug-in window shows to a PNG, without an audio device.
//
//   quillow_snapshot [--width 960] [--scale 3] [--palette LAB] [--crt LIGHT]
//                    [--set paramId=plainValue ...] [--signal sound.wav]
//                    [--level PEAK] [--corr C] [--clock SECONDS] [--pointer X,Y]
//                    [--blink] [--reaction N] [--settings] [--hover ID] [--help ID] [--head 2D|HD|PIXEL|SCOPE]
//                    [--listen STEREO|MONO|SIDE] [--focus ID] --out picture.png
//
// The display settings go into the project's UI properties, so the computer's
// own settings file is neither used nor changed. A signal file is played
// through the processor first, so the meters and the scope show real sound.
// The scene options give fresh meters as if audio were playing, the animation
// clock, the pointer (logical pixels), a blink and a reaction (its entry in the
// mascot's reaction table, shown as just clicked), so that a given frame can
// be made again. --settings opens the settings page, --hover ID rests the
// pointer on a control (at its centre, or at --pointer) and --help ID shows
// that control's help bubble as after a second of rest; --focus ID puts the
// keyboard's mark on a control, as Tab does. The 3D heads need a
// window on an X display with OpenGL; without it the 2D figure is drawn.

#include "common/PlainValues.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "gl/X11Host.h"
#include "pixel/PngFile.h"
#include "screen/Screen.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <optional>
#include <iostream>

using namespace quillow;

namespace
{
// Every picture is drawn at this moment of the screen's life, so it can be made again byte for byte.
constexpr double stillSeconds = 10;

struct Options
{
    int width = 960;
    juce::String scale = "3", palette = "LAB", crt = "LIGHT", head = "2D";
    tools::PlainValues params;
    juce::File signal;
    juce::File out;

    std::optional<float> level, corr;
    Screen::ScenePose pose;
    int restOn = 0; // control id, 0 for none
    bool help = false;
    dsp::Listen listen = dsp::Listen::stereo;
};

bool isControlId (const juce::String& value)
{
    return value.isNotEmpty() && value.containsOnly ("0123456789") && value.getIntValue() > 0;
}

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String option (argv[i]);
        if (option == "--blink")
        {
            o.pose.blink = true;
            continue;
        }
        if (option == "--settings")
        {
            o.pose.settingsOpen = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;

        const juce::String value (argv[++i]);
        if ((option == "--hover" || option == "--help") && isControlId (value))
        {
            o.restOn = value.getIntValue();
            o.help = option == "--help";
        }
        else if (option == "--focus" && isControlId (value))
            o.pose.focus = value.getIntValue();
        else if (option == "--width")
            o.width = value.getIntValue();
        else if (option == "--scale")
            o.scale = value;
        else if (option == "--palette")
            o.palette = value;
        else if (option == "--crt")
            o.crt = value;
        else if (option == "--head")
            o.head = value;
        else if (option == "--listen" && (value == "STEREO" || value == "MONO" || value == "SIDE"))
            o.listen = value == "MONO" ? dsp::Listen::mono : value == "SIDE" ? dsp::Listen::side
                                                                             : dsp::Listen::stereo;
        else if (option == "--set")
        {
            if (! o.params.add (value))
                return false;
        }
        else if (option == "--level")
            o.level = value.getFloatValue();
        else if (option == "--corr")
            o.corr = value.getFloatValue();
        else if (option == "--reaction" && value.containsOnly ("0123456789") && value.getIntValue() < ControlActions::reactionCount())
            o.pose.reaction = value.getIntValue();
        else if (option == "--clock")
            o.pose.clock = value.getDoubleValue();
        else if (option == "--pointer" && value.contains (","))
            o.pose.pointer = { value.upToFirstOccurrenceOf (",", false, false).getFloatValue(),
                               value.fromFirstOccurrenceOf (",", false, false).getFloatValue() };
        else if (option == "--signal")
            o.signal = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--out")
            o.out = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else
            return false;
    }
    return o.out != juce::File();
}

// The meters the scene shows as if audio were playing: the values asked for,
// or what the played file left; none without either.
std::optional<MeterReading> askedMeters (const QuillowProcessor& processor, const Options& o)
{
    if (o.level.has_value() || o.corr.has_value())
        return MeterReading { o.level.value_or (0.0f), o.corr.value_or (1.0f) };
    if (o.signal != juce::File())
        return processor.meters().latest();
    return std::nullopt;
}

// Puts the scene into the asked state and draws it again: the first frame was
// drawn while the editor was built, at whatever the clocks said.
void holdScene (Screen& screen, const Screen::ScenePose& pose)
{
    screen.hold (pose);
    screen.renderNow();
}

// Rests the pointer on a control as if for a second; false when the screen shows no such control.
bool restPointer (Screen& screen, const Options& o)
{
    if (o.restOn == 0)
        return true;

    const auto& hits = screen.clickRegions();
    const auto hit = std::find_if (hits.rbegin(), hits.rend(), [&o] (const auto& h) { return h.id == o.restOn; });
    if (hit == hits.rend())
        return false;

    if (o.pose.pointer.x < 0)
        screen.sharedState().pointerPos = { hit->x + hit->w / 2, hit->y + hit->h / 2 };
    screen.sharedState().hoverId = o.restOn;
    screen.sharedState().hoverSince = screen.now() - 2;
    screen.renderNow();
    return true;
}

// The 3D head renders on its own thread once the window shows: redraw the
// same scene until its image is on the canvas (at most about 20 s).
bool awaitHead (juce::Component& window, Screen& screen, const Screen::ScenePose& pose)
{
    window.addToDesktop (0);
    window.setVisible (true);
    for (int i = 0; i < 2000 && ! screen.sceneView().openGlFailed(); ++i)
    {
        holdScene (screen, pose);
        if (screen.sceneView().figure3DView().current.pixels != nullptr)
            return true;
        juce::Thread::sleep (10);
    }
    return false;
}

// Plays the whole file through the processor in host-sized blocks, with the
// scope fed as if a screen were showing it.
bool play (QuillowProcessor& processor, const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->sampleRate <= 0)
        return false;

    constexpr int blockSize = 512;
    processor.prepareToPlay (reader->sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (juce::int64 position = 0; position < reader->lengthInSamples; position += blockSize)
    {
        const auto count = (int) std::min<juce::int64> (blockSize, reader->lengthInSamples - position);
        buffer.setSize (2, count, false, false, true);
        if (! reader->read (&buffer, 0, count, position, true, true))
            return false;
        processor.processBlock (buffer, midi);
    }
    return true;
}

int snapshot (const Options& o)
{
    QuillowProcessor processor;
    auto& ui = processor.uiTree;
    ui.setProperty (uiKey::width, o.width, nullptr);
    ui.setProperty (uiKey::pixels, o.scale, nullptr);
    ui.setProperty (uiKey::crt, o.crt, nullptr);
    ui.setProperty (uiKey::palette, o.palette, nullptr);
    ui.setProperty (uiKey::eco, "OFF", nullptr);
    ui.setProperty (uiKey::help, o.help, nullptr);
    ui.setProperty (uiKey::head, o.head, nullptr);

    if (! o.params.applyTo (processor.apvts))
        return 2;

    processor.listen.set (o.listen);
    processor.scope.watch();
    const auto stopWatching = juce::ScopeGuard { [&] { processor.scope.unwatch(); } };
    if (o.signal != juce::File() && ! play (processor, o.signal))
    {
        std::cerr << "could not read " << o.signal.getFullPathName() << "\n";
        return 1;
    }

    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto* screen = dynamic_cast<Screen*> (editor->getChildComponent (0));
    if (screen == nullptr)
    {
        std::cerr << "the editor shows no screen\n";
        return 1;
    }
    screen->holdTime (stillSeconds);
    auto pose = o.pose;
    pose.meters = askedMeters (processor, o);
    holdScene (*screen, pose);
    if (o.head != "2D" && o.head != "SCOPE" && ! o.pose.settingsOpen && ! awaitHead (*editor, *screen, pose))
        std::cerr << "no OpenGL image: the 2D figure is shown\n";
    if (! restPointer (*screen, o))
    {
        std::cerr << "no control " << o.restOn << " on this screen\n";
        return 2;
    }

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    if (! pixel::writePng (image, o.out))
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
                     "                        [--crt STRONG|LIGHT|OFF] [--set paramId=plainValue ...] [--signal file.wav]\n"
                     "                        [--level PEAK] [--corr C] [--clock SECONDS] [--pointer X,Y]\n"
                     "                        [--blink] [--reaction N] [--settings] [--hover ID] [--help ID] [--head 2D|HD|PIXEL|SCOPE]\n"
                     "                        [--listen STEREO|MONO|SIDE] [--focus ID] --out file.png\n";
        return 2;
    }
    // A picture needs no version check: read a feed that does not exist unless one is given.
    ::setenv ("QL_UPDATE_URL", "file:///nonexistent/quillow-versions.json", 0);

    gl::prepareX11Host();
    const juce::ScopedJuceInitialiser_GUI juce;
    return snapshot (options);
}
