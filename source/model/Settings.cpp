/*
 * Maps each display setting to one of three stores and returns its value as an option string.
 * get() and set() pick the store by the same test, so a value is read back from where it was
 * written, and cycle() is built on those two. The table kRows fixes the row numbers, and ids
 * follows its order.
 */
#include "model/Settings.h"

#include "model/UiKeys.h"
#include "model/ParameterIds.h"

#include <cstring>

namespace quillow
{
namespace
{
// The SAFE row shows the parameter "wideSafe"; it is stored nowhere.
constexpr const char* kSafeKey = "safe";

// Each default must be among its row's options, because get() returns it unchecked and cycle()
// looks up its position.
const Settings::Row kRows[Settings::numRows] = {
    { uiKey::palette, "COLORS", { "LAB", "DARK", "PHOSPHOR", "AMBER" }, "LAB", true },
    { uiKey::pixels, "PIXELS", { "1", "2", "3", "4" }, "3", false },
    { uiKey::crt, "CRT", { "STRONG", "LIGHT", "OFF" }, "LIGHT", false },
    { uiKey::head, "HEAD", { "HD", "PIXEL", "2D", "SCOPE" }, "HD", false },
    { uiKey::fps, "FRAME RATE", { "30", "60" }, "30", true },
    { uiKey::eco, "ECO MODE", { "OFF", "ON" }, "OFF", true },
    { kSafeKey, "SAFE", { "ON", "OFF" }, "ON", false },
};

// The result points into kRows, so get() can subtract kRows from it to index ids.
const Settings::Row* findRow (const char* key)
{
    for (const auto& r : kRows)
        if (std::strcmp (r.key, key) == 0)
            return &r;
    return nullptr;
}

// The maker's folder among the user's application data.
juce::File makerFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // $XDG_CONFIG_HOME, else ~/.config: the framework's own default would be a visible ~/Osmerin.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Osmerin");
#else
    return Settings::fileOptions().getDefaultFile().getParentDirectory();
#endif
}
} // namespace

const Settings::Row& Settings::row (int r)
{
    // Out-of-range rows clamp: -1 gives COLORS and 9 gives SAFE.
    return kRows[juce::jlimit (0, numRows - 1, r)];
}

juce::PropertiesFile::Options Settings::fileOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Quillow";
    o.filenameSuffix = ".settings";
    o.folderName = "Osmerin";
    o.osxLibrarySubFolder = "Application Support";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 3000;
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    return o;
}

juce::File Settings::defaultFile()
{
    return makerFolder().getChildFile ("Quillow.settings");
}

juce::File Settings::defaultPresetFolder()
{
    return makerFolder().getChildFile ("Quillow").getChildFile ("Presets");
}

Settings::Settings (juce::ValueTree projectUi, const juce::File& computerFile, Parameters& p)
    : ui (std::move (projectUi)),
      file (std::make_unique<juce::PropertiesFile> (computerFile, fileOptions())),
      parameters (p)
{
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = kRows[i].key;
}

juce::String Settings::get (const char* key) const
{
    // SAFE also has a row in the table, so it must be caught before the lookup would send it to
    // the project tree.
    if (std::strcmp (key, kSafeKey) == 0)
        return parameters.plain (paramId::wideSafe) > 0.5f ? "ON" : "OFF";

    const auto* r = findRow (key);
    if (r == nullptr)
        return {};

    const auto& id = ids[(size_t) (r - kRows)];
    // With fps "60" in the project tree and "30" in the file, the result is "60".
    const auto stored = r->computerWide && ! ui.hasProperty (id)
                            ? file->getValue (key, r->def)
                            : ui.getProperty (id, r->def).toString();
    // Stored text outside the options falls back to the default: PIXELS stored as "7" reads as
    // "3".
    return r->options.contains (stored) ? stored : juce::String (r->def);
}

void Settings::set (int rowIndex, const juce::String& value)
{
    const auto& r = row (rowIndex);
    if (std::strcmp (r.key, kSafeKey) == 0)
    {
        parameters.set (paramId::wideSafe, value == "ON" ? 1.0f : 0.0f);
        return;
    }

    const auto& id = ids[(size_t) (&r - kRows)];
    if (r.computerWide && ! ui.hasProperty (id))
    {
        // Other instances may have written the file since it was read.
        file->reload();
        file->setValue (r.key, value);
        // Saves now, not after the delay in fileOptions(), so another instance's reload finds the
        // value.
        file->saveIfNeeded();
    }
    else
    {
        ui.setProperty (id, value, nullptr);
    }

    if (onChange)
        onChange (rowIndex);
}

void Settings::cycle (int rowIndex, int delta)
{
    const auto& r = row (rowIndex);
    const auto count = r.options.size();
    const auto i = r.options.indexOf (get (r.key));
    // Adding count keeps the index from going negative, as % can: from 0 by -1 with four options,
    // (-1 + 4) % 4 is 3.
    set (rowIndex, r.options[((i + delta) % count + count) % count]);
}
} // namespace quillow
