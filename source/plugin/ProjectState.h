#pragma once

#include "model/UndoHistory.h"
#include "plugin/HostPrograms.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillow
{
// The project's state as the host saves and restores it: the parameters, the
// host's current program and the per-project UI properties. uiTree belongs to the message thread; hosts
// may save and restore on any thread, so UI properties cross only as text
// under uiSnapshotLock.
class ProjectState : private juce::ValueTree::Listener,
                     private juce::AsyncUpdater
{
public:
    ProjectState (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& uiTree, HostPrograms& programs,
                  UndoHistory& history);
    ~ProjectState() override;

    // Any thread.
    void save (juce::MemoryBlock& destData);
    void restore (const void* data, int sizeInBytes);

    // Message thread: apply UI properties restored on another thread, and
    // forget the undo steps of the project before.
    void handleAsyncUpdate() override;

private:
    // Message thread: refresh the text copy of uiTree that saves use.
    void snapshotUi();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    juce::AudioProcessorValueTreeState& apvts;
    juce::ValueTree& uiTree;
    HostPrograms& programs;
    UndoHistory& history;

    juce::String uiSnapshot;
    juce::String pendingUi;
    bool applyingUi = false;
    std::atomic<bool> historyOutdated { false };
    juce::CriticalSection uiSnapshotLock;

    JUCE_DECLARE_NON_COPYABLE (ProjectState)
};
} // namespace quillow
