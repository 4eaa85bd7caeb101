#pragma once

#include "model/ParameterPort.h"
#include "model/UndoHistory.h"

#include <set>
#include <utility>
#include <vector>

namespace quillow
{
// Reading and changing parameters from the user interface, with the host's
// gestures: a change outside an open gesture is one gesture of its own, and
// a group of changes is one gesture of only the parameters that change.
// With a history, each gesture, change or group is a step of it too.
class Parameters
{
public:
    explicit Parameters (ParameterPort& port, UndoHistory* history = nullptr);
    ~Parameters();

    // Normalised values by parameter ID.
    using Values = std::vector<std::pair<juce::String, float>>;

    ParameterPort& port() const { return raw; }

    float plain (juce::StringRef id) const;
    float normalised (juce::StringRef id) const { return raw.normalised (id); }

    // Sets a plain value; nothing when it is already there.
    void set (juce::StringRef id, float plainValue);

    // Sets a normalised value inside the gesture the caller opened.
    void setNormalised (juce::StringRef id, float value);

    void beginGesture (juce::StringRef id);
    void endGesture (juce::StringRef id);

    // The host sees one grouped change of only the parameters that really change.
    void apply (const Values& values);

    // Everything changed while the result lives is one step named `name`.
    [[nodiscard]] UndoHistory::Step step (const juce::String& name) { return { history, name }; }

private:
    ParameterPort& raw;
    UndoHistory* history;
    std::multiset<juce::String> open;
};
} // namespace quillow
