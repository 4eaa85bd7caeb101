#pragma once

#include "plugin/PluginProcessor.h"
#include "Require.h"

namespace quillow
{
// Shared by the fuzz targets: the framework started on the fuzzing thread
// (which then counts as the message thread), and one processor kept across
// inputs, as a host keeps a plug-in loaded.
QuillowProcessor& fuzzedProcessor();
} // namespace quillow
