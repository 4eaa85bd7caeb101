/*
 * Joins the factory presets and the user's files into one list, where an index below the factory
 * count picks a built-in row and a higher one a file. Loading and stepping share one loop, which
 * parses a file completely before its values reach Parameters, then records the name in the UI
 * tree. Saved files and the A/B slots hold the same XML text and are read by the same parser. The
 * folder is listed afresh for each load or step, so an index fits only the listing it came from.
 */
#include "model/Presets.h"

#include "model/FactoryPresets.h"
#include "model/PresetFile.h"
#include "model/UiKeys.h"

namespace quillow
{
namespace
{
constexpr const char* kDefaultPreset = "DEFAULT";
const juce::Identifier kUiType { "UI" };
} // namespace

Presets::Presets (Parameters& p, juce::ValueTree projectUi, juce::File presetFolder)
    : folder (std::move (presetFolder)),
      parameters (p),
      ui (std::move (projectUi))
{
}

Presets::UserPresets Presets::userPresets() const
{
    // The sort has to come before std::unique, which removes only neighbouring equals.
    UserPresets user;
    for (const auto& file : presetFile::list (folder))
        user.emplace_back (presetFile::nameOf (file), file);
    // Stable, so of two files named alike but for case the first listed serves.
    std::stable_sort (user.begin(), user.end(),
                      [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first) < 0; });

    // A user file named like a factory preset, or like another file but for case, adds nothing.
    user.erase (std::unique (user.begin(), user.end(), [] (const auto& a, const auto& b) { return a.first == b.first; }),
                user.end());
    user.erase (std::remove_if (user.begin(), user.end(), [] (const auto& entry) { return factoryPresets::indexOf (entry.first) >= 0; }),
                user.end());
    return user;
}

juce::StringArray Presets::namesOf (const UserPresets& user)
{
    juce::StringArray names;
    for (int k = 0; k < factoryPresets::count(); ++k)
        names.add (factoryPresets::name (k));
    for (const auto& entry : user)
        names.add (entry.first);
    return names;
}

juce::StringArray Presets::names() const
{
    return namesOf (userPresets());
}

juce::String Presets::current() const
{
    return ui.getProperty (uiKey::preset, kDefaultPreset).toString();
}

juce::String Presets::load (int index, int direction)
{
    return loadAmong (userPresets(), index, direction);
}

juce::String Presets::loadAmong (const UserPresets& user, int index, int direction)
{
    const auto names = namesOf (user);
    const auto n = names.size();
    const auto& port = parameters.port();
    // Encloses the step that apply() opens, so the values and the name set after them belong to
    // one step.
    const auto whole = parameters.step ("PRESET");

    const auto loads = [&] (int k) {
        if (k < factoryPresets::count())
        {
            factoryPresets::load (k, parameters, ui);
            return true;
        }

        // User entries follow the factory ones: with 19 factory presets, k = 20 is user[1].
        const auto bytes = presetFile::read (user[(size_t) (k - factoryPresets::count())].second);
        if (! bytes.has_value())
            return false;
        const auto values = presetFile::parse (bytes->getData(), bytes->getSize(), port.stateType(), port);
        if (! values.has_value())
            return false;
        parameters.apply (*values);
        return true;
    };

    auto i = index;
    for (int attempts = 0; attempts < n; ++attempts)
    {
        // The second remainder brings negative indices into range: with n = 19, -1 becomes 18, the
        // last entry, and 19 becomes 0.
        const auto k = ((i % n) + n) % n;
        if (loads (k))
        {
            // apply() changes parameters only, so a user preset gets its name recorded here.
            ui.setProperty (uiKey::preset, names[k], nullptr);
            return attempts > 0 ? "SKIPPED UNREADABLE PRESET" : "";
        }
        i = k + direction;
    }
    // Factory entries always load, so a direction of +1 or -1 finds one within n attempts. Getting
    // here takes a direction that misses them, such as 0, which retries the same entry.
    return "PRESET NOT READABLE";
}

juce::String Presets::step (int direction)
{
    const auto user = userPresets();
    // Gives -1 when the current name is no longer listed, as after its file was deleted. Next then
    // starts at entry 0, and previous asks for -1, which wraps to the last entry.
    const auto at = namesOf (user).indexOf (current());

    if (direction < 0)
        return loadAmong (user, (at >= 0 ? at : 0) - 1, -1);
    return loadAmong (user, (at >= 0 ? at : -1) + 1, +1);
}

juce::String Presets::save()
{
    // A folder that cannot be made shows up as a failed write.
    folder.createDirectory();

    // A name is taken by any listed file as the list names it, so a new file
    // never lands beside another that the list would merge with it.
    juce::StringArray taken;
    for (const auto& file : presetFile::list (folder))
        taken.add (presetFile::nameOf (file));

    const auto fileOf = [this] (const juce::String& name) { return folder.getChildFile (name + ".xml"); };
    juce::String name;
    // The empty name makes the first pass produce "USER 1". The exists() test also catches what
    // the listing leaves out, such as a folder called "USER 1.xml".
    for (int number = 1; name.isEmpty() || taken.contains (name) || fileOf (name).exists(); ++number)
        name = "USER " + juce::String (number);

    if (! presetFile::write (fileOf (name), parameterXml()))
        return "COULD NOT SAVE";

    // Set only after the write succeeded, so a failed save leaves the current name alone.
    ui.setProperty (uiKey::preset, name, nullptr);
    return "SAVED " + name;
}

juce::String Presets::parameterXml() const
{
    auto state = parameters.port().state();
    // The port hands out a copy of the state, so removing the child here does not touch the
    // project.
    if (auto uiChild = state.getChildWithName (kUiType); uiChild.isValid())
        state.removeChild (uiChild, nullptr);

    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

bool Presets::loadParameterXml (const juce::String& text)
{
    const auto& port = parameters.port();
    // Parsing finishes before anything is applied, so a refused text changes nothing. Parameters
    // that an accepted text lacks go to their defaults.
    const auto values = presetFile::parse (text, port.stateType(), port);
    if (! values.has_value())
        return false;
    parameters.apply (*values);
    return true;
}

void Presets::switchAB (bool toB)
{
    // A project that has never switched counts as being on A.
    const bool active = ui.getProperty (uiKey::ab, false);
    if (active == toB)
        return;
    const auto whole = parameters.step ("A/B");

    // The slot being left is filled before the other is read. On the first switch to B, A takes
    // the current sound, B is still empty, and the sound stays as it is.
    ui.setProperty (active ? uiKey::slotB : uiKey::slotA, parameterXml(), nullptr);
    ui.setProperty (active ? uiKey::nameB : uiKey::nameA, current(), nullptr);

    // A slot never filled, or one whose text no longer reads, keeps the sound
    // and so its name too.
    const juce::Identifier slot (toB ? uiKey::slotB : uiKey::slotA);
    const juce::Identifier name (toB ? uiKey::nameB : uiKey::nameA);
    const auto text = ui.getProperty (slot).toString();
    // The order of the tests matters: the name is taken over only once the slot's sound has
    // loaded.
    if (text.isNotEmpty() && loadParameterXml (text) && ui.hasProperty (name))
        ui.setProperty (uiKey::preset, ui.getProperty (name), nullptr);

    // Moves even when the slot gave no sound; switching back then stores the current sound in it.
    ui.setProperty (uiKey::ab, toB, nullptr);
}
} // namespace quillow
