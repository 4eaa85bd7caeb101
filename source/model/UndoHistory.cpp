/*
 * Builds each undo step by comparing a snapshot from the outermost begin() with the state at the
 * matching end(). Only the differences go into a Change, which an Action carries into the undo
 * manager. undo() and redo() run through the manager back to Action and on to apply(), which
 * writes to the port and the project tree. All of this hangs on the openSteps counter, so begin()
 * and end() must balance, which Step ensures by scope.
 */
#include "model/UndoHistory.h"

#include "model/ParameterIds.h"
#include "model/Parameters.h"
#include "model/UiKeys.h"

#include <cmath>
#include <utility>

namespace quillow
{
namespace
{
constexpr float kUnchanged = 1.0e-6f;

// What a preset load or an A/B switch changes besides the parameters.
const juce::Identifier kSteppedProperties[] = { uiKey::preset, uiKey::ab, uiKey::slotA,
                                                uiKey::slotB, uiKey::nameA, uiKey::nameB };
} // namespace

// One step as the framework's undo manager keeps it. It is recorded once done,
// so its first perform changes nothing.
class UndoHistory::Action : public juce::UndoableAction
{
public:
    Action (UndoHistory& h, Change c) : history (h),
                                        change (std::move (c)) {}

    bool perform() override
    {
        // The old flag is false for the perform() made in end() and true for each redo. The first
        // call must still return true, or the manager would discard the action.
        if (! std::exchange (recorded, true))
            return true;
        history.apply (change, true);
        return true;
    }

    bool undo() override
    {
        history.apply (change, false);
        return true;
    }

    // Every step counts alike, so the manager keeps exactly `depth` of them.
    int getSizeInUnits() override { return 1; }

private:
    // Stays valid because the manager that owns the action is itself a member of this history.
    UndoHistory& history;
    const Change change;
    bool recorded = false;
};

UndoHistory::UndoHistory (ParameterPort& p, juce::ValueTree projectUi) : port (p),
                                                                         ui (std::move (projectUi)),
                                                                         ids (p.ids())
{
}

juce::String UndoHistory::nameOf (juce::StringRef id)
{
    struct Entry
    {
        const char* id;
        const char* name;
    };
    static constexpr Entry kNames[] = {
        { paramId::wide, "WIDE" },
        { paramId::wideMode, "MODE" },
        { paramId::monoBass, "LOW PASS" },
        { paramId::chorusType, "CHORUS" },
        { paramId::wideSafe, "SAFE" },
        { paramId::monoSafe, "MONO SAFE" },
        { paramId::tilt, "TILT" },
        { paramId::mix, "MIX" },
        { paramId::out, "OUTPUT" },
        { paramId::haasSide, "HAAS" },
    };
    for (const auto& entry : kNames)
        if (id == juce::StringRef (entry.id))
            return entry.name;
    return juce::String (id).toUpperCase();
}

std::vector<juce::var> UndoHistory::properties() const
{
    std::vector<juce::var> values;
    // Absent keys still take a place as void, so position k here matches kSteppedProperties[k] in
    // end().
    for (const auto& key : kSteppedProperties)
        values.push_back (ui.hasProperty (key) ? ui.getProperty (key) : juce::var());
    return values;
}

void UndoHistory::begin (const juce::String& name)
{
    // A nested begin() must not take a new snapshot, or changes made before it would drop out of
    // the step.
    if (openSteps++ > 0)
        return;

    openName = name;
    forgetOpenStep = false;
    touched.clearQuick();
    valuesBefore.clear();
    // Reads every parameter, since which ones will be touched is not known yet; valuesBefore
    // follows the order of ids.
    for (const auto& id : ids)
        valuesBefore.push_back (port.normalised (id));
    propertiesBefore = properties();
}

void UndoHistory::touch (juce::StringRef id)
{
    if (openSteps > 0)
        touched.addIfNotAlreadyThere (id);
}

void UndoHistory::end()
{
    // An unmatched end() is ignored; otherwise only the call that brings the count from 1 to 0
    // goes on.
    if (openSteps == 0 || --openSteps > 0)
        return;

    Change change;
    for (int i = 0; i < ids.size(); ++i)
    {
        const auto now = port.normalised (ids[i]);
        // Both tests are needed: a parameter automated by the host during the step has moved but
        // was not touched, and one dragged away and back was touched but has not moved.
        if (touched.contains (ids[i]) && std::abs (now - valuesBefore[(size_t) i]) >= kUnchanged)
            change.parameters.push_back ({ ids[i], valuesBefore[(size_t) i], now });
    }
    const auto propertiesAfter = properties();
    // The type counts too, so a property that goes from absent to an empty string is a change.
    for (size_t k = 0; k < propertiesAfter.size(); ++k)
        if (! propertiesAfter[k].equalsWithSameType (propertiesBefore[k]))
            change.properties.push_back ({ kSteppedProperties[k], propertiesBefore[k], propertiesAfter[k] });

    // Recording an empty step would use up one of the kept steps and discard those waiting for
    // redo.
    if (forgetOpenStep || (change.parameters.empty() && change.properties.empty()))
        return;
    manager.beginNewTransaction (openName);
    manager.perform (new Action (*this, std::move (change)));
}

void UndoHistory::forget()
{
    manager.clearUndoHistory();
    forgetOpenStep = openSteps > 0;
}

void UndoHistory::apply (const Change& change, bool forward)
{
    // One grouped gesture of only the parameters that change, as a preset load is.
    Parameters::Values targets;
    for (const auto& p : change.parameters)
        targets.emplace_back (p.id, forward ? p.after : p.before);
    Parameters (port).apply (targets);

    for (const auto& p : change.properties)
    {
        const auto& value = forward ? p.after : p.before;
        // Setting a void value would leave the key in the tree, so an absent property is restored
        // by removing it.
        if (value.isVoid())
            ui.removeProperty (p.key, nullptr);
        else
            ui.setProperty (p.key, value, nullptr);
    }
}

juce::String UndoHistory::undo()
{
    if (openSteps > 0)
        return {};
    // Read before undoing, because afterwards the description is that of the next older step.
    const auto name = manager.getUndoDescription();
    return manager.undo() ? "UNDO " + name : "NOTHING TO UNDO";
}

juce::String UndoHistory::redo()
{
    if (openSteps > 0)
        return {};
    const auto name = manager.getRedoDescription();
    return manager.redo() ? "REDO " + name : "NOTHING TO REDO";
}

UndoHistory::Step::Step (UndoHistory* h, const juce::String& name) : history (h)
{
    if (history != nullptr)
        history->begin (name);
}

UndoHistory::Step::~Step()
{
    if (history != nullptr)
        history->end();
}
} // namespace quillow
