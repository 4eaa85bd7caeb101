#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace quillow
{
// The plug-in's editor in a window on the desktop while it is held, as a
// host opens it on its message thread.
class EditorSession
{
public:
    explicit EditorSession (juce::AudioPluginInstance&);
    ~EditorSession();

    bool isOpen() const { return editor != nullptr; }

    // Clicks the screen's CORR label with the X server's test pointer, as the
    // user switches LISTEN: a host has no other way to it. False when the
    // click could not be made.
    bool clickListen();

    // Moves the test pointer a pixel and back: new X traffic, which makes an
    // event loop that has an event waiting in its queue take it.
    bool nudgePointer();

    // Whether the desktop can be clicked here at all.
    static bool canClick();

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
} // namespace quillow
