/*
 * Asks the host for its own context menu on the parameter under the pointer, and does nothing
 * where there is no parameter, editor, host context or menu.
 */
#include "screen/Screen.h"

void Screen::showHostMenu (const juce::MouseEvent& e)
{
    const auto* paramId = dragParamId (controlAt (logical (e.position)));
    auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>();
    if (paramId == nullptr || editor == nullptr || editor->getHostContext() == nullptr)
        return;

    // The host places its menu in the editor's coordinates.
    if (const auto menu = editor->getHostContext()->getContextMenuForParameter (port.parameter (paramId)))
        menu->showNativeMenu (editor->getLocalPoint (this, e.position).roundToInt());
}
