/*
 * Shows a plug-in's editor for as long as the object lives and moves the real X pointer over it by
 * running xdotool as a child process. Each pointer action reports true once its process has
 * started and exited with code 0.
 */
#include "EditorSession.h"

namespace quillow
{
namespace
{
// The screen is 320 x 200 logical pixels over the whole editor; the label's
// clickable strip starts at (10, 130) and is 7 high.
constexpr float kListenX = 12.0f, kListenY = 133.5f;

bool runUntilDone (juce::ChildProcess& process)
{
    // The message loop has to keep turning while xdotool runs, because the window being clicked
    // belongs to this same process and takes its events there.
    while (process.isRunning())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    return process.getExitCode() == 0;
}
} // namespace

EditorSession::EditorSession (juce::AudioPluginInstance& plugin) : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        return;
    editor->setTopLeftPosition (40, 40);
    editor->setVisible (true);
    editor->addToDesktop (0);
}

EditorSession::~EditorSession()
{
    if (editor != nullptr)
        editor->removeFromDesktop();
}

bool EditorSession::canClick()
{
    juce::ChildProcess probe;
    return probe.start ("xdotool getmouselocation") && runUntilDone (probe);
}

bool EditorSession::clickListen()
{
    if (editor == nullptr || editor->getWidth() <= 0)
        return false;
    const auto origin = editor->getScreenPosition();
    // The logical point is scaled to the editor's current size: at 640 x 400 it lands 24 right of
    // and 267 below the editor's screen origin.
    const auto x = origin.x + juce::roundToInt (kListenX * (float) editor->getWidth() / 320.0f);
    const auto y = origin.y + juce::roundToInt (kListenY * (float) editor->getHeight() / 200.0f);

    juce::ChildProcess click;
    return click.start (juce::StringArray { "xdotool", "mousemove", juce::String (x), juce::String (y), "click", "1" })
           && runUntilDone (click);
}

bool EditorSession::nudgePointer()
{
    juce::ChildProcess nudge;
    return nudge.start (juce::StringArray { "xdotool", "mousemove_relative", "--", "1", "0", "mousemove_relative", "--", "-1", "0" })
           && runUntilDone (nudge);
}
} // namespace quillow
