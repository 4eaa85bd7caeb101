#pragma once

#include "screen/Frame.h"

namespace quillow
{
// The help bubble of the control the pointer has rested on for a second:
// beside the control, or by the pointer on the scene; nothing while a button
// is down or a drag runs.
void helpBubble (const Frame& f);
} // namespace quillow
