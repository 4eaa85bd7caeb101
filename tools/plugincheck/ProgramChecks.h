#pragma once

#include "common/HostedPlugin.h"
#include "Report.h"

namespace quillow
{
// What a host sees of the factory presets: the program list, what choosing
// a program sets, and that a restored project keeps its edits.
void checkPrograms (HostedPlugin& host, juce::AudioPluginInstance& plugin, Report& report);
} // namespace quillow
