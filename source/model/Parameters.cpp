/*
 * Carries changes from the interface to the parameter port and, where there is one, to the undo
 * history. A single change passes through begin, set and end, while a group brackets its
 * parameters on the port directly, inside one history step. Open gestures are kept by ID, which
 * tells set() whether it must open one of its own.
 */
#include "model/Parameters.h"

#include <cmath>

namespace quillow
{
namespace
{
constexpr float kUnchanged = 1.0e-6f;
}

Parameters::Parameters (ParameterPort& port, UndoHistory* undoHistory) : raw (port),
                                                                         history (undoHistory)
{
}

Parameters::~Parameters()
{
    while (! open.empty())
        endGesture (*open.begin());
}

float Parameters::plain (juce::StringRef id) const
{
    return raw.plain (id);
}

void Parameters::set (juce::StringRef id, float plainValue)
{
    const auto n = raw.toNormalised (id, plainValue);
    // Compared on the normalised scale, so rounding in the conversion does not produce an empty
    // gesture.
    if (std::abs (n - raw.normalised (id)) < kUnchanged)
        return;

    // During a drag the gesture opened by the press is still running.
    if (open.count (id) > 0)
    {
        setNormalised (id, n);
        return;
    }
    beginGesture (id);
    setNormalised (id, n);
    endGesture (id);
}

void Parameters::setNormalised (juce::StringRef id, float value)
{
    if (history != nullptr)
        history->touch (id);
    raw.setNormalised (id, value);
}

void Parameters::beginGesture (juce::StringRef id)
{
    if (history != nullptr)
        history->begin (UndoHistory::nameOf (id));
    open.insert (id);
    raw.beginGesture (id);
}

void Parameters::endGesture (juce::StringRef id)
{
    // An end without a begin is ignored, which keeps the port and the history balanced.
    if (const auto it = open.find (id); it != open.end())
    {
        open.erase (it);
        raw.endGesture (id);
        if (history != nullptr)
            history->end();
    }
}

void Parameters::apply (const Values& values)
{
    // Collected before any write: once the values are set, the same comparison would find nothing
    // left to end.
    Values changes;
    for (const auto& [id, v] : values)
        if (std::abs (v - raw.normalised (id)) >= kUnchanged)
            changes.emplace_back (id, v);

    const auto whole = step ("PRESET");
    // These gestures bypass beginGesture(), which would begin a history entry for each parameter.
    for (const auto& change : changes)
        raw.beginGesture (change.first);
    for (const auto& [id, v] : changes)
        setNormalised (id, v);
    for (const auto& change : changes)
        raw.endGesture (change.first);
}
} // namespace quillow
