#pragma once

#include "model/Parameters.h"

#include <juce_data_structures/juce_data_structures.h>

#include <utility>
#include <vector>

namespace quillow
{
// The preset list and the A/B slots, message thread only. The list is the
// factory presets, then the user's files; nothing about it is cached. The
// current preset's name and the slots live in the project's UI properties.
// What an action has to tell the user comes back as text, empty for nothing.
class Presets
{
public:
    Presets (Parameters& parameters, juce::ValueTree projectUi, juce::File folder);

    // Where user presets are read and saved.
    juce::File folder;

    juce::StringArray names() const;
    juce::String current() const;

    // Loads entry `index`, stepping by `direction` past unreadable entries, wrapping.
    juce::String load (int index, int direction);

    // Loads the next (+1) or previous (-1) entry from the current one.
    juce::String step (int direction);

    // Saves the sound as the first free "USER n" and makes it the current preset.
    juce::String save();

    void switchAB (bool toB);

    // The parameter state as preset file text.
    juce::String parameterXml() const;

    // False, changing nothing, for a text that is no preset.
    bool loadParameterXml (const juce::String& text);

private:
    // The user's preset files by name, in natural order, none named like another preset.
    using UserPresets = std::vector<std::pair<juce::String, juce::File>>;
    UserPresets userPresets() const;
    static juce::StringArray namesOf (const UserPresets& user);
    juce::String loadAmong (const UserPresets& user, int index, int direction);

    Parameters& parameters;
    juce::ValueTree ui;
};
} // namespace quillow
