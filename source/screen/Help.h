#pragma once

#include "screen/Hits.h"
#include "screen/ScreenState.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quillow
{
// The help table: for a key, its title, description and (for most) a usage hint;
// an empty array for keys without an entry.
juce::StringArray helpText (const juce::String& key);

// The help key of a control id, or an empty text for ids without help.
juce::String helpKey (int id);

// Whether the hovered control's help bubble shows at time `now`, help mode
// aside: the pointer has rested on it for a second with no button down, and
// it is on the screen and has help.
bool helpBubbleDue (const ScreenState& state, const Hits& hits, double now);

// Splits text at single blanks and fills lines up to maxWidth pixels as measured;
// a word wider than that stands alone on its line.
juce::StringArray wrapWords (const juce::String& text, float maxWidth,
                             const std::function<int (const juce::String&)>& measure);
} // namespace quillow
