#pragma once

#include "dsp/ListenSwitch.h"
#include "screen/ScreenClock.h"
#include "screen/ScreenState.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace quillow
{
class Parameters;
class Presets;
class Settings;
namespace services
{
class UpdateCheck;
}

// What a click on a control does to the model, and what the screen then tells
// the user: the message line and the mascot's reactions.
class ControlActions
{
public:
    ControlActions (Parameters& parameters, Settings& settings, Presets& presets, dsp::ListenSwitch& listen, juce::ValueTree ui,
                    const services::UpdateCheck& update, ScreenState& state, const ScreenClock& clock);

    // The click on a control (released where it was pressed).
    void click (int id);

    // Shows a text on the message line for 1.8 s; nothing for an empty text.
    void say (const juce::String& text);

    // A reaction other than the last one, at random.
    void react();
    // Shows entry `index` of the reaction table, starting now.
    void showReaction (int index);
    static int reactionCount();

    // A newer version is known, so the version row can be clicked.
    bool offersUpdate() const;

    // Only pages on the maker's own site are ever opened.
    static bool isMakerPage (const juce::String& address);

    // Replaces how a page is opened; tests see the address instead.
    void openPagesWith (std::function<void (const juce::URL&)> open) { openPage = std::move (open); }

private:
    // Opens a page in the default browser.
    std::function<void (const juce::URL&)> openPage = [] (const juce::URL& page) { page.launchInDefaultBrowser(); };

    Parameters& parameters;
    Settings& settings;
    Presets& presets;
    dsp::ListenSwitch& listen;
    juce::ValueTree ui;
    const services::UpdateCheck& update;
    ScreenState& state;
    const ScreenClock& clock;

    juce::Random random; // seeded randomly
    juce::String lastReactionText;

    void chooseMode (int mode);
};
} // namespace quillow
