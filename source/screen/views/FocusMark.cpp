#include "screen/views/FocusMark.h"

namespace quillow
{
void focusMark (const Frame& f, int id)
{
    if (const auto* region = findHit (f.hits, id))
        // Two pixels out, clear of the panel's shadow; neighbours are three apart.
        f.outline (region->x - 2, region->y - 2, region->w + 4, region->h + 4, 1, f.palette.colour[14]);
}
} // namespace quillow
