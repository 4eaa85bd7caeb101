/*
 * Opens the host's context menu for a parameter, doing nothing when the parameter, the enclosing
 * editor or its host context is missing, or when the host returns no menu.
 */
#include "screen/input/HostMenu.h"

namespace quillow
{
void showHostMenu (juce::Component& screen, juce::AudioProcessorParameter* parameter, juce::Point<float> position)
{
    auto* editor = screen.findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (parameter == nullptr || editor == nullptr || editor->getHostContext() == nullptr)
        return;

    // The host places its menu in the editor's coordinates.
    if (const auto menu = editor->getHostContext()->getContextMenuForParameter (parameter))
        menu->showNativeMenu (editor->getLocalPoint (&screen, position).roundToInt());
}
} // namespace quillow
