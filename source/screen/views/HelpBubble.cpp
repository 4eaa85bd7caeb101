/*
 * Draws a titled box of wrapped help text for the hovered control. The lines are collected before
 * anything is drawn, because their number gives the height, and the height limits how far down the
 * box may start.
 */
#include "screen/views/HelpBubble.h"

#include "pixel/PixelText.h"
#include "screen/ControlId.h"
#include "screen/Help.h"

namespace quillow
{
void helpBubble (const Frame& f)
{
    auto& canvas = f.canvas;
    const auto& state = f.state;
    const auto hoverId = state.hoverId;

    if (! helpBubbleDue (state, f.hits, f.now))
        return;

    const auto entry = helpText (helpKey (hoverId));
    const auto* anchor = findHit (f.hits, hoverId);

    constexpr float width = 104, textWidth = 96;
    const auto measure = [&canvas] (const juce::String& s) { return canvas.tw (s); };

    struct Line
    {
        juce::String text;
        juce::uint32 colour;
    };
    std::vector<Line> lines;
    // Upper case comes before wrapping, so that the widths measured are those of the letters
    // drawn.
    for (const auto& l : wrapWords (pixel::upper (entry[1]), textWidth, measure))
        lines.push_back ({ l, f.palette.colour[13] });
    if (entry.size() >= 3 && entry[2].isNotEmpty())
        for (const auto& l : wrapWords (pixel::upper (entry[2]), textWidth, measure))
            lines.push_back ({ l, f.palette.colour[15] });

    // Three lines give 38: the text starts 15 down, takes 7 a line and leaves 2 below.
    const auto h = 7.0f * (float) lines.size() + 17;

    // Beside the control, or on its left where the right side has no room;
    // the scene's bubble follows the pointer instead.
    const auto onScene = hoverId == controlId::scene;
    auto x = onScene ? state.pointerPos.x + 8 : anchor->x + anchor->w + 3;
    // A control at 200 that is 114 wide would put the box at 317 to 421, so it moves to 93.
    if (! onScene && x + width > 317)
        x = anchor->x - 3 - width;
    // 213 is 317 - 104, the last x where the box still fits.
    x = x < 3 ? 3 : std::min (x, 213.0f);
    const auto y0 = onScene ? state.pointerPos.y : anchor->y;
    const auto y = y0 < 3 ? 3 : std::min (y0, 197 - h);

    const auto t = f.hairline();
    canvas.rect (x + 1.5f, y + 1.5f, width, h, 0xFF000010);
    f.pan (x, y, width, h, 'k', controlId::none);
    canvas.rect (x + t, y + t, width - 2 * t, 11, 0xFFFFE000);
    canvas.text (entry[0], x + 4, y + 3, 0xFF000030);
    for (size_t i = 0; i < lines.size(); ++i)
        canvas.text (lines[i].text, x + 4, y + 15 + 7 * (float) i, lines[i].colour);
}
} // namespace quillow
