/*
 * Presents built-in and user presets as one list, loads and saves them, and swaps the A and B
 * settings. Factory rows come first and files follow, so an index below kNumFactory selects a
 * table row and a higher one selects a file. Loading by either route, and restoring a slot, ends
 * in applyParams, while saving a preset and storing a slot both take the current state from
 * paramsXml. The preset name, the active slot and the slot contents are kept as ui properties.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"
#include "model/PresetFile.h"

namespace
{
struct FactoryPreset
{
    const char* name;
    // The rows of kFactory are filled by position, so reordering these fields would silently move
    // values to other parameters.
    float wide, tilt, wideMode, monoSafe, monoBass, chorusType, mix, out;
};

// Plain values; every factory preset also turns SAFE on and puts the Haas delay on the right.
const FactoryPreset kFactory[] = {
    { "DEFAULT", 0.5f, 0, 3, 1, 250, 0, 1, 0 },
    { "JUST A BIT", 0.25f, 0, 3, 1, 250, 0, 1, 0 },
    { "HUGE SPREAD", 1, 0, 3, 1, 150, 0, 1, 0 },
    { "HIGHS ONLY", 0.8f, 1, 3, 1, 300, 0, 1, 0 },
    { "OG SPREAD", 1, 0, 3, 0, 0, 0, 1, -2 },
    { "MIX BUS", 0.3f, 0.5f, 3, 1, 200, 0, 0.6f, 0 },
    { "VOCAL DOUBLE", 0.6f, 0, 0, 1, 200, 0, 1, 0 },
    { "GUITAR WALL", 1, 0.3f, 0, 1, 150, 0, 1, 0 },
    { "CHORUS PAD", 0.7f, 0, 1, 1, 200, 0, 1, -0.5f },
    { "SUBTLE KEYS", 0.4f, 0, 1, 1, 250, 0, 0.7f, 0 },
    { "VINTAGE II", 0.8f, 0, 1, 0, 120, 1, 1, -2 },
    { "DEEP I+II", 1, 0, 1, 0, 100, 2, 1, -2.5f },
    { "SLOW SWIRL", 0.7f, 0, 2, 0, 150, 0, 1, 1 },
    { "WIDE PHASE", 1, 0, 2, 1, 200, 0, 1, 0 },
    { "AIRY TOP", 0.6f, 1, 2, 1, 400, 0, 1, 0 },
    { "CLASSIC HAAS", 0.5f, 0, 4, 0, 150, 0, 1, 0 },
    { "SAFE HAAS", 0.6f, 0, 4, 1, 200, 0, 1, 0 },
    { "SHORT HAAS", 0.25f, 0, 4, 0, 200, 0, 1, 0 },
    { "ALL MONO", 0, 0, 3, 1, 20000, 0, 1, 0 },
};

constexpr int kNumFactory = (int) std::size (kFactory);
constexpr const char* kDefaultPreset = "DEFAULT";
const juce::Identifier kUiType { "UI" };
} // namespace

// The folder is listed again on each call, so files added or removed outside the program are
// noticed.
Screen::UserPresets Screen::userPresets() const
{
    UserPresets user;
    for (const auto& file : ql::presetFile::list (presetFolder))
        user.emplace_back (ql::presetFile::nameOf (file), file);
    // Stable, so of two files named alike but for case the first listed serves.
    std::stable_sort (user.begin(), user.end(),
                      [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first) < 0; });

    // A user file named like a factory preset, or like another file but for case, adds nothing.
    user.erase (std::unique (user.begin(), user.end(), [] (const auto& a, const auto& b) { return a.first == b.first; }),
                user.end());
    const auto isFactory = [] (const auto& entry) {
        return std::any_of (std::begin (kFactory), std::end (kFactory),
                            [&] (const auto& preset) { return entry.first == preset.name; });
    };
    // Names are looked up with indexOf, which would find the factory row first, so a user entry of
    // the same name could not be told apart from it.
    user.erase (std::remove_if (user.begin(), user.end(), isFactory), user.end());
    return user;
}

namespace
{
// The order must match the index split in loadPresetAmong: table rows first, then the user entries
// in their sorted order.
juce::StringArray namesOf (const Screen::UserPresets& user)
{
    juce::StringArray names;
    for (const auto& preset : kFactory)
        names.add (preset.name);
    for (const auto& entry : user)
        names.add (entry.first);
    return names;
}
} // namespace

juce::StringArray Screen::presetNames() const
{
    return namesOf (userPresets());
}

void Screen::loadPreset (int index, int direction)
{
    loadPresetAmong (userPresets(), index, direction);
}

// Works on one snapshot of the user list, so the index, the names and the files still match if the
// folder changes meanwhile.
void Screen::loadPresetAmong (const UserPresets& user, int index, int direction)
{
    const auto names = namesOf (user);
    const auto n = names.size();

    // Returns true once the values are applied. On false no parameter has been touched, because
    // reading and parsing finish before applyParams.
    const auto loads = [&] (int k) {
        if (k < kNumFactory)
        {
            const auto& row = kFactory[k];
            const std::pair<const char*, float> plainValues[] = {
                { paramId::wide, row.wide },         { paramId::tilt, row.tilt },
                { paramId::wideMode, row.wideMode }, { paramId::monoSafe, row.monoSafe },
                { paramId::monoBass, row.monoBass }, { paramId::chorusType, row.chorusType },
                { paramId::mix, row.mix },           { paramId::out, row.out },
                { paramId::wideSafe, 1.0f },         { paramId::haasSide, (float) HaasSide::right },
            };
            std::vector<std::pair<juce::RangedAudioParameter*, float>> values;
            // An id without a parameter is left out, and the rest of the row still loads.
            for (const auto& [id, plain] : plainValues)
                if (auto* p = parameter (id))
                    values.emplace_back (p, p->convertTo0to1 (plain));
            applyParams (values);
            return true;
        }

        // With the 19 factory rows, index 19 is the first user file.
        const auto bytes = ql::presetFile::read (user[(size_t) (k - kNumFactory)].second);
        if (! bytes.has_value())
            return false;
        const auto values = ql::presetFile::parse (bytes->getData(), bytes->getSize(), processor.apvts.state.getType(),
                                                   processor.getParameters());
        if (! values.has_value())
            return false;
        applyParams (*values);
        return true;
    };

    auto i = index;
    // At most n tries, so a list is walked round once and no more. The direction decides which
    // neighbour follows an unreadable file, so stepping backwards keeps going backwards.
    for (int attempts = 0; attempts < n; ++attempts)
    {
        // The second modulo handles negative indices: with n = 19, -1 % 19 is -1, and adding 19
        // gives 18, the last entry.
        const auto k = ((i % n) + n) % n;
        if (loads (k))
        {
            ui.setProperty (uiKey::preset, names[k], nullptr);
            if (attempts > 0)
                say ("SKIPPED UNREADABLE PRESET");
            return;
        }
        i = k + direction;
    }
    say ("PRESET NOT READABLE");
}

void Screen::stepPreset (int direction)
{
    const auto user = userPresets();
    const auto current = namesOf (user).indexOf (ui.getProperty (uiKey::preset, kDefaultPreset).toString());

    // From the first entry a step back gives -1, which wraps to the last. A current name that is
    // not in the list counts as 0 going back and -1 going forward, which leads to the last and the
    // first entry.
    if (direction < 0)
        loadPresetAmong (user, (current >= 0 ? current : 0) - 1, -1);
    else
        loadPresetAmong (user, (current >= 0 ? current : -1) + 1, +1);
}

void Screen::savePreset()
{
    // A folder that cannot be made shows up as a failed write.
    presetFolder.createDirectory();

    // A name is taken by any listed file as the list names it, so a new file
    // never lands beside another that the list would merge with it.
    juce::StringArray taken;
    for (const auto& file : ql::presetFile::list (presetFolder))
        taken.add (ql::presetFile::nameOf (file));

    const auto fileOf = [this] (const juce::String& name) { return presetFolder.getChildFile (name + ".xml"); };
    juce::String name;
    // The empty name forces a first pass. With USER 1 and USER 2 taken the result is USER 3.
    // Testing the file itself also catches one that the listing does not report.
    for (int number = 1; name.isEmpty() || taken.contains (name) || fileOf (name).exists(); ++number)
        name = "USER " + juce::String (number);

    // The current name changes only after a successful write, so a failed save leaves it as it
    // was.
    if (! ql::presetFile::write (fileOf (name), paramsXml()))
    {
        say ("COULD NOT SAVE");
        return;
    }
    ui.setProperty (uiKey::preset, name, nullptr);
    say ("SAVED " + name);
}

// The UI child is removed from a copy, so the live tree keeps it while presets and slots hold no
// interface state. A failed conversion gives an empty string.
juce::String Screen::paramsXml() const
{
    auto state = processor.apvts.copyState();
    if (auto uiChild = state.getChildWithName (kUiType); uiChild.isValid())
        state.removeChild (uiChild, nullptr);

    const auto xml = state.createXml();
    return xml != nullptr ? xml->toString() : juce::String();
}

// Text that cannot be parsed returns false and changes nothing.
bool Screen::loadParamsXml (const juce::String& text)
{
    const auto values = ql::presetFile::parse (text, processor.apvts.state.getType(), processor.getParameters());
    if (! values.has_value())
        return false;
    applyParams (*values);
    return true;
}

// Takes normalised values. Differences below 1.0e-6 are dropped, so loading the preset already in
// effect opens no gestures at all.
void Screen::applyParams (const std::vector<std::pair<juce::RangedAudioParameter*, float>>& values)
{
    std::vector<std::pair<juce::RangedAudioParameter*, float>> changes;
    for (const auto& [p, v] : values)
        if (p != nullptr && std::abs (v - p->getValue()) >= 1.0e-6f)
            changes.emplace_back (p, v);

    // The host sees one grouped change of only the parameters that really change.
    for (const auto& change : changes)
        change.first->beginChangeGesture();
    for (const auto& [p, v] : changes)
        p->setValueNotifyingHost (v);
    for (const auto& change : changes)
        change.first->endChangeGesture();
}

void Screen::switchAB (bool toB)
{
    const bool current = ui.getProperty (uiKey::ab, false);
    if (current == toB)
        return;

    // The outgoing slot is stored before anything is loaded, or its edits would be lost. Going
    // from A to B writes slotA and nameA here, then reads slotB and nameB below.
    ui.setProperty (current ? uiKey::slotB : uiKey::slotA, paramsXml(), nullptr);
    ui.setProperty (current ? uiKey::nameB : uiKey::nameA, ui.getProperty (uiKey::preset, kDefaultPreset), nullptr);

    const juce::Identifier slot (toB ? uiKey::slotB : uiKey::slotA);
    const juce::Identifier name (toB ? uiKey::nameB : uiKey::nameA);
    // A slot that was never stored is empty, so the first switch keeps the current sound and name,
    // and both slots start out alike.
    if (const auto text = ui.getProperty (slot).toString(); text.isNotEmpty())
        loadParamsXml (text);
    if (ui.hasProperty (name))
        ui.setProperty (uiKey::preset, ui.getProperty (name), nullptr);

    ui.setProperty (uiKey::ab, toB, nullptr);
}
