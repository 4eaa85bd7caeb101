/*
 * Searches the regions from last to first, so the one drawn on top wins.
 */
#include "screen/Hits.h"

namespace quillow
{
int controlAt (const Hits& hits, juce::Point<float> p)
{
    // Right and bottom edges are excluded, so regions that merely touch never both match.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->x <= p.x && p.x < it->x + it->w && it->y <= p.y && p.y < it->y + it->h)
            return it->id;
    return controlId::none;
}

const Hit* findHit (const Hits& hits, int id)
{
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        if (it->id == id)
            return &*it;
    return nullptr;
}
} // namespace quillow
