/*
 * Reads and writes the options on the settings page, with one table of rows giving each option's
 * key, choices, default and scope. Reading falls back from the instance's own tree or the
 * computer-wide file to the row's default, and writing picks the same place that reading would
 * use. Cycling a row reads the current choice, steps through the list and hands the result to the
 * writing path, which also restarts the timer for a new frame rate and requests a full redraw.
 */
#include "screen/Screen.h"

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "model/UiKeys.h"

#include <cstring>

namespace
{
// The SAFE row shows the parameter "wideSafe"; it is stored nowhere.
constexpr const char* kSafeKey = "safe";

const Screen::Row kRows[Screen::numRows] = {
    { uiKey::palette, "COLORS", { "LAB", "DARK", "PHOSPHOR", "AMBER" }, "LAB", true },
    { uiKey::pixels, "PIXELS", { "1", "2", "3", "4" }, "3", false },
    { uiKey::crt, "CRT", { "STRONG", "LIGHT", "OFF" }, "LIGHT", false },
    { uiKey::head, "HEAD", { "HD", "PIXEL", "2D", "SCOPE" }, "HD", false },
    { uiKey::fps, "FRAME RATE", { "30", "60" }, "30", true },
    { uiKey::eco, "ECO MODE", { "OFF", "ON" }, "OFF", true },
    { kSafeKey, "SAFE", { "ON", "OFF" }, "ON", false },
};

const Screen::Row* findRow (const char* key)
{
    for (const auto& r : kRows)
        if (std::strcmp (r.key, key) == 0)
            return &r;
    return nullptr;
}
} // namespace

const Screen::Row& Screen::row (int r)
{
    return kRows[juce::jlimit (0, numRows - 1, r)];
}

juce::PropertiesFile::Options Screen::settingsOptions()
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

juce::String Screen::setting (const char* key) const
{
    // The parameter itself is the source here, so host automation shows up in the row without any
    // syncing.
    if (std::strcmp (key, kSafeKey) == 0)
        return val (paramId::wideSafe) > 0.5f ? "ON" : "OFF";

    const auto* r = findRow (key);
    if (r == nullptr)
        return {};

    const juce::Identifier id (key);
    // A value in the instance's own tree wins over the computer-wide file, even for a
    // computer-wide row.
    const auto stored = r->computerWide && ! ui.hasProperty (id)
                            ? props->getValue (key, r->def)
                            : ui.getProperty (id, r->def).toString();
    // A stored text that is no longer among the choices reads as the default, so callers get a
    // listed option for any known key.
    return r->options.contains (stored) ? stored : juce::String (r->def);
}

CrtMode Screen::crtMode() const
{
    // Eco mode overrides the CRT row without changing its stored choice, which returns when eco is
    // off.
    if (setting (uiKey::eco) == "ON")
        return CrtMode::off;
    const auto crtSetting = setting (uiKey::crt);
    return crtSetting == "OFF" ? CrtMode::off : crtSetting == "LIGHT" ? CrtMode::light : CrtMode::strong;
}

void Screen::setValue (int rowIndex, const juce::String& value)
{
    const auto& r = row (rowIndex);
    if (std::strcmp (r.key, kSafeKey) == 0)
    {
        setParam (paramId::wideSafe, value == "ON" ? 1.0f : 0.0f);
        return;
    }

    const juce::Identifier id (r.key);
    if (r.computerWide && ! ui.hasProperty (id))
    {
        // Other instances may have written the file since it was read.
        props->reload();
        props->setValue (r.key, value);
        // Writes at once instead of after the 3 s delay, so another instance that reloads finds
        // the new value.
        props->saveIfNeeded();
    }
    else
    {
        ui.setProperty (id, value, nullptr);
    }

    if (std::strcmp (r.key, uiKey::fps) == 0)
        startTimer (timerIntervalMs());

    crt.invalidateOverlay();
    canvas.full = true;
}

void Screen::cycle (int rowIndex, int delta)
{
    const auto& r = row (rowIndex);
    const auto count = r.options.size();
    const auto i = r.options.indexOf (setting (r.key));
    // C++ remainders keep the sign, so count is added before the second remainder: from 0 with
    // delta -1 and 4 choices, -1 + 4 gives 3, the last choice.
    setValue (rowIndex, r.options[((i + delta) % count + count) % count]);
}

int Screen::timerIntervalMs() const
{
    return setting (uiKey::fps) == "60" ? 16 : 33;
}
