#include "screen/Screen.h"

#include "PluginProcessor.h"

#include <cstring>

namespace
{
const Screen::Row kRows[Screen::numRows] = {
    { "pal", "COLORS", { "LAB", "DARK", "PHOSPHOR", "AMBER" }, "LAB", true },
    { "d", "PIXELS", { "1", "2", "3", "4" }, "3", false },
    { "crt", "CRT", { "STRONG", "LIGHT", "OFF" }, "LIGHT", false },
    { "head", "HEAD", { "HD", "PIXEL", "2D", "SCOPE" }, "HD", false },
    { "fps", "FRAME RATE", { "30", "60" }, "30", true },
    { "eco", "ECO MODE", { "OFF", "ON" }, "OFF", true },
    { "safe", "SAFE", { "ON", "OFF" }, "ON", false },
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
    if (std::strcmp (key, "safe") == 0)
        return val ("wideSafe") > 0.5f ? "ON" : "OFF";

    const auto* r = findRow (key);
    if (r == nullptr)
        return {};

    const juce::Identifier id (key);
    const auto stored = r->computerWide && ! ui.hasProperty (id)
                            ? props->getValue (key, r->def)
                            : ui.getProperty (id, r->def).toString();
    return r->options.contains (stored) ? stored : juce::String (r->def);
}

CrtMode Screen::crtMode() const
{
    if (setting ("eco") == "ON")
        return CrtMode::off;
    const auto crtSetting = setting ("crt");
    return crtSetting == "OFF" ? CrtMode::off : crtSetting == "LIGHT" ? CrtMode::light : CrtMode::strong;
}

void Screen::setValue (int rowIndex, const juce::String& value)
{
    const auto& r = row (rowIndex);
    if (std::strcmp (r.key, "safe") == 0)
    {
        setParam ("wideSafe", value == "ON" ? 1.0f : 0.0f);
        return;
    }

    const juce::Identifier id (r.key);
    if (r.computerWide && ! ui.hasProperty (id))
    {
        // Other instances may have written the file since it was read.
        props->reload();
        props->setValue (r.key, value);
        props->saveIfNeeded();
    }
    else
    {
        ui.setProperty (id, value, nullptr);
    }

    if (std::strcmp (r.key, "fps") == 0)
        startTimer (timerIntervalMs());

    crt.invalidateOverlay();
    canvas.full = true;
}

int Screen::timerIntervalMs() const
{
    return setting ("fps") == "60" ? 16 : 33;
}
