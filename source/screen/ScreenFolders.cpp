#include "screen/Screen.h"

namespace
{
// The maker's folder among the user's application data.
juce::File makerFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // $XDG_CONFIG_HOME, else ~/.config: the framework's own default would be a visible ~/Osmerin.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Osmerin");
#else
    return Screen::settingsOptions().getDefaultFile().getParentDirectory();
#endif
}
} // namespace

juce::File Screen::defaultSettingsFile()
{
    return makerFolder().getChildFile ("Quillow.settings");
}

juce::File Screen::defaultPresetFolder()
{
    return makerFolder().getChildFile ("Quillow").getChildFile ("Presets");
}
