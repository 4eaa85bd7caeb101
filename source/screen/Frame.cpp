/*
 * Draws panels and outlines from palette colours and records each panel that has a control as a
 * clickable region.
 */
#include "screen/Frame.h"

namespace quillow
{
namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF;

struct StyleSlots
{
    int fill, border, shadow;
};

// The slots for 'k' and for any unknown letter come from the default case.
StyleSlots styleSlots (char style)
{
    switch (style)
    {
        case 'b': return { 4, 5, 6 };
        case 'r': return { 7, 8, 9 };
        case 'y': return { 19, 20, 21 };
        default: return { 10, 11, 12 };
    }
}
} // namespace

void Frame::pan (float x, float y, float w, float h, char style, int id) const
{
    const auto slots = styleSlots (style);
    if (w > 0 && h > 0)
    {
        // The shadow goes first, shifted by one, so the fill leaves only its right and bottom
        // edges visible.
        canvas.rect (x + 1, y + 1, w, h, palette.colour[slots.shadow]);
        canvas.rect (x, y, w, h, palette.colour[slots.fill]);
    }

    // Empty edges record nothing, so a zero-width panel keeps only its sides.
    outline (x, y, w, h, hairline(), state.highlighted (id) ? kWhite : palette.colour[slots.border]);

    // Appended in drawing order, which lookups from the back rely on.
    if (id != controlId::none)
        hits.push_back ({ id, x, y, w, h });
}

void Frame::outline (float x, float y, float w, float h, float t, juce::uint32 colour) const
{
    canvas.rect (x, y, w, t, colour);
    canvas.rect (x, y + h - t, w, t, colour);
    canvas.rect (x, y, t, h, colour);
    canvas.rect (x + w - t, y, t, h, colour);
}
} // namespace quillow
