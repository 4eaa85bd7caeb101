#pragma once

#include "screen/Frame.h"

namespace quillow
{
class Settings;
namespace services
{
class UpdateCheck;
}

// The settings page, drawn over the panel while it is open: a row a setting,
// the palette swatches and the version row.
class SettingsPage
{
public:
    SettingsPage (const Settings& settings, const services::UpdateCheck& update);

    // noGpu: OpenGL has failed, so a 3D head is shown as 2D.
    void draw (const Frame& f, bool noGpu) const;

    // The value text a row shows for a stored value, or what eco mode or a
    // missing GPU (for a 3D head) force instead.
    static juce::String shownValue (const char* key, const juce::String& value, bool eco, bool noGpu);

private:
    const Settings& settings;
    const services::UpdateCheck& update;

    void swatches (const Frame& f, float y, const juce::String& chosen) const;
    void versionRow (const Frame& f) const;
};
} // namespace quillow
