#include "ProgramChecks.h"

#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>

namespace quillow
{
namespace
{
const char* const kNames[] = { "DEFAULT", "JUST A BIT", "HUGE SPREAD", "HIGHS ONLY", "OG SPREAD",
                               "MIX BUS", "VOCAL DOUBLE", "GUITAR WALL", "CHORUS PAD", "SUBTLE KEYS",
                               "VINTAGE II", "DEEP I+II", "SLOW SWIRL", "WIDE PHASE", "AIRY TOP",
                               "CLASSIC HAAS", "SAFE HAAS", "SHORT HAAS", "ALL MONO" };
constexpr int kCount = (int) std::size (kNames);

// Rows of the factory table in plain values; every one also turns SAFE on and
// puts the Haas delay on the right.
struct Row
{
    int program;
    float wide, tilt;
    int mode, monoSafe;
    float lowPassHz;
    int chorus;
    float mix, outDb;
};

const Row kRows[] = {
    { 3, 0.8f, 1.0f, 3, 1, 300.0f, 0, 1.0f, 0.0f },   // HIGHS ONLY: SPREAD
    { 10, 0.8f, 0.0f, 1, 0, 120.0f, 1, 1.0f, -2.0f }, // VINTAGE II: CHORUS, type II
    { 15, 0.5f, 0.0f, 4, 0, 150.0f, 0, 1.0f, 0.0f },  // CLASSIC HAAS
    { 4, 1.0f, 0.0f, 3, 0, 0.0f, 0, 1.0f, -2.0f },    // OG SPREAD: the low cut off
    { 18, 0.0f, 0.0f, 3, 1, 20000.0f, 0, 1.0f, 0.0f } // ALL MONO
};

float linear (float plain, float minimum, float maximum) { return (plain - minimum) / (maximum - minimum); }
float choice (int index, int choices) { return (float) index / (float) (choices - 1); }

// The low cut's travel is not linear in VST3 and is in LV2: read it as the
// host shows it, in Hz, "kHz" or "OFF".
float lowPassHzOf (juce::AudioProcessorParameter& parameter)
{
    const auto text = parameter.getCurrentValueAsText().trim();
    if (text.equalsIgnoreCase ("OFF"))
        return 0.0f;
    const auto number = text.retainCharacters ("0123456789.-").getFloatValue();
    return text.containsIgnoreCase ("kHz") ? number * 1000.0f : number;
}

// What does not match `row`, empty when all does.
juce::String mismatches (juce::AudioPluginInstance& plugin, const Row& row)
{
    const std::pair<const char*, float> normalised[] = {
        { "Wide", linear (row.wide, 0.0f, 1.0f) },
        { "Tilt", linear (row.tilt, -1.0f, 1.0f) },
        { "Mode", choice (row.mode, 5) },
        { "Mono Safe", choice (row.monoSafe, 2) },
        { "Chorus", choice (row.chorus, 3) },
        { "Mix", linear (row.mix, 0.0f, 1.0f) },
        { "Output", linear (row.outDb, -24.0f, 12.0f) },
        { "Safe", 1.0f },
        { "Haas Side", 0.0f },
    };

    juce::String wrong;
    for (const auto& [name, expected] : normalised)
    {
        auto* parameter = HostedPlugin::parameter (plugin, name);
        if (parameter == nullptr || std::abs (parameter->getValue() - expected) > 1.0e-4f)
            wrong << name << " ";
    }
    auto* lowPass = HostedPlugin::parameter (plugin, "Low Pass");
    if (lowPass == nullptr || std::abs (lowPassHzOf (*lowPass) - row.lowPassHz) > 0.01f * row.lowPassHz + 0.5f)
        wrong << "Low Pass ";
    return wrong.trim();
}

// Where the host lists a preset: LV2 hosts list them in an order of their own.
int programOf (juce::AudioPluginInstance& plugin, int row)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == kNames[row])
            return i;
    return -1;
}

void setByName (juce::AudioPluginInstance& plugin, const char* name, float normalised)
{
    if (auto* parameter = HostedPlugin::parameter (plugin, name))
        parameter->setValueNotifyingHost (normalised);
}

// SAFE off and the Haas delay on the left: every row must set both back.
void leaveTheRows (juce::AudioPluginInstance& plugin)
{
    setByName (plugin, "Safe", 0.0f);
    setByName (plugin, "Haas Side", 1.0f);
    setByName (plugin, "Mode", choice (2, 5));
    // The host's values change at once; the plug-in takes them with the next
    // blocks, and a program chosen before then would be overwritten by them.
    HostedPlugin::playSilence (plugin, 4);
}

// A VST3 program list has an order; LV2 presets are a set, each named by its
// own URI, and the LV2 description's test checks that those follow the table.
void checkList (HostedPlugin& host, juce::AudioPluginInstance& plugin, Report& report)
{
    report.check (plugin.getNumPrograms() == kCount, "19 programs");
    juce::StringArray names;
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        names.add (plugin.getProgramName (i));
    std::cout << "        programs: " << names.joinIntoString (", ") << "\n";

    const juce::StringArray table (kNames, kCount);
    if (host.formatName() == "VST3")
    {
        report.check (names == table, "named as the factory table names them, in its order");
        return;
    }
    auto sorted = names, sortedTable = table;
    sorted.sort (false);
    sortedTable.sort (false);
    report.check (sorted == sortedTable, "named as the factory table names them");
}

void checkRows (juce::AudioPluginInstance& plugin, Report& report)
{
    for (const auto& row : kRows)
    {
        leaveTheRows (plugin);

        plugin.setCurrentProgram (programOf (plugin, row.program));
        const auto loaded = HostedPlugin::waitUntil (plugin, [&] { return mismatches (plugin, row).isEmpty(); });
        const auto what = juce::String ("choosing ") + kNames[row.program] + " sets every parameter"
                          + (loaded ? "" : " (wrong: " + mismatches (plugin, row) + ")");
        report.check (loaded, what.toRawUTF8());
    }
}

// Audio plays on a thread of its own while another thread chooses.
void checkChoiceOffTheMessageThread (juce::AudioPluginInstance& plugin, Report& report)
{
    const auto& row = kRows[1];
    leaveTheRows (plugin);

    std::atomic<bool> playing { true };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, HostedPlugin::blockSize);
        juce::MidiBuffer midi;
        while (playing)
        {
            buffer.clear();
            plugin.processBlock (buffer, midi);
        }
    });
    const auto program = programOf (plugin, row.program);
    std::thread chooser ([&] { plugin.setCurrentProgram (program); });
    chooser.join();
    const auto loaded = HostedPlugin::waitUntil (
        plugin, [&] { return mismatches (plugin, row).isEmpty(); }, 10.0,
        HostedPlugin::Audio::playedElsewhere);
    playing = false;
    audio.join();
    report.check (loaded, "a program chosen on another thread while audio plays loads its row");
}

// A project saved after choosing a program and editing a value reopens with
// the edit, even when the host then sets its program parameter again.
void checkRestoreKeepsEdits (HostedPlugin& host, juce::AudioPluginInstance& plugin, Report& report)
{
    plugin.setCurrentProgram (programOf (plugin, 8)); // CHORUS PAD: wide 0.7
    HostedPlugin::waitUntil (plugin, [&] { return HostedPlugin::parameter (plugin, "Mode")->getValue() == choice (1, 5); });

    auto* wide = HostedPlugin::parameter (plugin, "Wide");
    wide->setValueNotifyingHost (0.33f);
    HostedPlugin::playSilence (plugin, 4);

    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto savedProgram = plugin.getCurrentProgram();

    auto restored = host.load();
    if (! report.check (restored != nullptr, "a third instance is created"))
        return;
    restored->setStateInformation (state.getData(), (int) state.getSize());
    // A VST3 host saves the program-change parameter with the project and sets
    // it again; LV2 has no such parameter, and its hosts apply no preset then.
    if (host.formatName() == "VST3")
        restored->setCurrentProgram (savedProgram);

    auto* restoredWide = HostedPlugin::parameter (*restored, "Wide");
    const auto edited = [&] { return std::abs (restoredWide->getValue() - 0.33f) < 1.0e-4f; };
    HostedPlugin::waitUntil (*restored, edited);
    // A load over the project would come within a few blocks of the program's arrival.
    const auto overwritten = HostedPlugin::waitUntil (
        *restored, [&] { return ! edited(); }, 1.0);
    report.check (edited() && ! overwritten, "preset, edit, save: the restored project has the edit");
    restored->releaseResources();
}
} // namespace

void checkPrograms (HostedPlugin& host, juce::AudioPluginInstance& plugin, Report& report)
{
    checkList (host, plugin, report);
    checkRows (plugin, report);
    // The framework's LV2 hosting takes programs on its message thread only;
    // the plug-in still receives them off its own message thread.
    if (host.formatName() == "VST3")
        checkChoiceOffTheMessageThread (plugin, report);
    checkRestoreKeepsEdits (host, plugin, report);
}
} // namespace quillow
