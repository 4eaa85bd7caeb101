#pragma once

#include "AudioLoop.h"
#include "SavedState.h"
#include "common/HostedPlugin.h"

#include <map>
#include <random>
#include <string>

namespace quillow
{
class EditorSession;

// One instance played for a while on an audio thread of its own while the
// message thread does what a host and its user do to it: programs, saving
// and restoring (into it and into fresh instances), sample-rate changes and
// the editor opening and closing, with LISTEN switched in it. Memory and
// threads are watched throughout; run() prints the figures.
class Soak
{
public:
    // The share of its actions that open the editor is 0.2 by default, with
    // the others in their usual proportions in what is left.
    Soak (HostedPlugin& host, double seconds, juce::uint32 seed, double editorShare = defaultEditorShare);

    static constexpr double defaultEditorShare = 0.2;

    // 0 when every check passed.
    int run();

private:
    void primeTheFramework();
    void warmUp (juce::AudioPluginInstance&, AudioLoop&);
    void act (juce::AudioPluginInstance&, AudioLoop&);

    void changeRate (juce::AudioPluginInstance&, AudioLoop&, double rate);
    void chooseProgram (juce::AudioPluginInstance&, int program);
    void restoreInPlace (juce::AudioPluginInstance&, AudioLoop&);
    void restoreIntoFresh (juce::AudioPluginInstance&, AudioLoop&);
    void openEditor (juce::AudioPluginInstance&, AudioLoop&, double seconds, bool switchListen);
    void switchListen (EditorSession&, AudioLoop&);

    void compareRestore (juce::AudioPluginInstance&, const SavedState&, const char* where, HostedPlugin::Audio);
    bool waitForThreads (int count, double seconds);
    void dispatch (double seconds);
    void fail (const juce::String& what);
    double elapsed() const;

    HostedPlugin& host;
    const double seconds;
    const juce::uint32 seed;
    const double editorShare;
    std::mt19937 random;
    double rate = 48000.0;
    bool canClick = false;
    double startMs = 0.0;

    std::map<std::string, int> counts;
    int failures = 0;
};
} // namespace quillow
