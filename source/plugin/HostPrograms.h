#pragma once

#include "model/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace quillow
{
// The factory presets as the host's program list. A host chooses a program
// from whatever thread it likes; the row is loaded on the message thread by
// the same path as the screen's preset field, and the host hears of each
// change. The current program follows the screen's choices too, so the
// host's menu names what was last loaded.
class HostPrograms : private juce::AsyncUpdater,
                     private juce::ValueTree::Listener
{
public:
    HostPrograms (juce::AudioProcessor& processor, ParameterPort& port, juce::ValueTree& uiTree);
    ~HostPrograms() override;

    static int count();
    static juce::String name (int index);

    // Any thread but the audio thread.
    int current() const noexcept { return chosen.load(); }
    void choose (int index);

    // A restored project names its program without loading it, and wins over
    // a choice not yet loaded; -1 names none.
    void restore (int index) noexcept;

private:
    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void tellHost();

    juce::AudioProcessor& processor;
    Parameters parameters;
    juce::ValueTree& ui;

    std::atomic<int> chosen { 0 };
    std::atomic<int> pending { -1 };

    JUCE_DECLARE_NON_COPYABLE (HostPrograms)
};
} // namespace quillow
