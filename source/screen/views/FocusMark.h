#pragma once

#include "screen/Frame.h"

namespace quillow
{
// The keyboard's mark: a frame just outside the control the keys act on, in
// the palette's highlight colour; nothing for controlId::none.
void focusMark (const Frame& f, int id);
} // namespace quillow
