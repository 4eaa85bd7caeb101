/*
 * Checks the help bubble: when it appears, where it sits, what it says, and how its text is
 * wrapped. The screen tests don't send pointer events; they write the hover state straight into
 * the screen's shared state, draw a frame at a fixed time and search the canvas commands for the
 * bubble's shadow and text runs. Click regions come from the last drawn frame, so a change such as
 * opening the settings needs a new frame before they are looked up. The remaining checks call
 * helpBubble, helpKey, helpText and wrapWords directly.
 */
#include "ScreenFixture.h"

#include "screen/ControlId.h"
#include "screen/Help.h"
#include "screen/views/HelpBubble.h"
#include "pixel/PixelText.h"
#include "render/Palettes.h"

#include <set>

using namespace quillow;

namespace
{
// The bubble is recognised by this colour alone, so another rectangle drawn earlier in the same
// colour would be taken for it.
constexpr juce::uint32 kBubbleShadow = 0xFF000010;

// The screen with help mode on; frames are drawn at a chosen time so that the
// second of rest can be placed exactly.
class ScreenHelp : public ScreenFixture
{
protected:
    // Scale 2 matters because textRuns and runsInBubble look for Text commands, which the canvas
    // records from that scale up. The last call builds the screen, since bubble() uses screenPtr
    // without creating it.
    ScreenHelp()
    {
        processor.uiTree.setProperty ("help", true, nullptr);
        processor.uiTree.setProperty ("d", 2, nullptr);
        screen();
    }

    void frameAt (double time) { screen().drawFrameAt (time); }

    // Rests the pointer on a control (at its region's centre unless given) and
    // draws the frame `rest` seconds later.
    void restOn (int id, double rest, juce::Point<float> at = {})
    {
        // This first frame refreshes the click regions after whatever the test has just changed,
        // so the lookup below doesn't see the old page.
        frameAt (now);
        auto& s = screen();
        // Searching from the back picks the region added last when an id occurs more than once.
        const auto hit = std::find_if (s.clickRegions().rbegin(), s.clickRegions().rend(), [id] (const auto& h) { return h.id == id; });
        // A region at (6, 21) of 308 x 118 gives its centre, (160, 80). With no region and no
        // point given, the pointer stays at (0, 0).
        s.sharedState().pointerPos = at.isOrigin() && hit != s.clickRegions().rend() ? juce::Point<float> (hit->x + hit->w / 2, hit->y + hit->h / 2) : at;
        // Set even when the frame has no region for the id, which lets a test hover a control that
        // is covered.
        s.sharedState().hoverId = id;
        s.sharedState().hoverSince = now - rest;
        frameAt (now);
    }

    // The bubble's box in logical pixels, from its outer shadow; empty when none is drawn.
    juce::Rectangle<float> bubble() const { return bubbleOn (screenPtr->frameCanvas()); }

    static juce::Rectangle<float> bubbleOn (const pixel::Canvas& canvas)
    {
        const auto s = (float) canvas.scale;
        // The shadow is as large as the box but lies 1.5 logical pixels right and down of it. At
        // scale 2 a shadow starting at canvas x 189 gives 94.5 - 1.5 = 93.
        for (const auto& c : canvas.cmds)
            if (c.type == pixel::Canvas::Cmd::Rect && c.colour == kBubbleShadow)
                return { (float) c.x0 / s - 1.5f, (float) c.y0 / s - 1.5f, (float) (c.x1 - c.x0) / s, (float) (c.y1 - c.y0) / s };
        return {};
    }

    // Text runs drawn inside the bubble in one colour.
    int runsInBubble (juce::uint32 colour) const
    {
        // Commands are in canvas pixels, so the logical box is scaled up to match. Only the start
        // of a run is tested, with its x converted from 64ths of a pixel and its y taken one pixel
        // above the baseline. Without a bubble the box is empty and the count is 0.
        const auto box = bubble() * (float) screenPtr->frameCanvas().scale;
        int n = 0;
        for (const auto& c : screenPtr->frameCanvas().cmds)
            if (c.type == pixel::Canvas::Cmd::Text && c.colour == colour
                && box.contains ((float) c.args[pixel::Canvas::Cmd::textX64] / 64.0f, (float) c.args[pixel::Canvas::Cmd::baseline] - 1))
                ++n;
        return n;
    }

    // A fixed time makes the rest exact: 1000 - 1.0 is 999 without rounding, so the limit of one
    // second can be tested on the spot.
    const double now = 1000.0;
};

// A control to hover and where its bubble is expected, with x and y as the top left corner in
// logical pixels.
struct Place
{
    int id;
    bool settingsOpen;
    juce::Point<float> pointer; // (0, 0): the control's centre
    float x, y;                 // y < 0: the bubble's bottom sits on y = 197
};
} // namespace

TEST_F (ScreenHelp, AppearsAfterOneSecondOfRestAndNotBefore)
{
    restOn (controlId::outputBar, 0.99);
    EXPECT_TRUE (bubble().isEmpty());
    restOn (controlId::outputBar, 1.0);
    EXPECT_FALSE (bubble().isEmpty());

    // It stays while the pointer keeps resting.
    screen().sharedState().hoverSince = now - 30;
    frameAt (now);
    EXPECT_FALSE (bubble().isEmpty());
}

TEST_F (ScreenHelp, HiddenWhilePressedDraggingOrSwitchedOff)
{
    // Two seconds of rest are in place throughout, and each state is undone before the next is
    // set, so each disappearance has a single cause.
    restOn (controlId::wideBar, 2);
    ASSERT_FALSE (bubble().isEmpty());

    screen().sharedState().pointerDown = true;
    frameAt (now);
    EXPECT_TRUE (bubble().isEmpty()) << "pressed";
    screen().sharedState().pointerDown = false;

    screen().sharedState().dragId = controlId::wideBar;
    frameAt (now);
    EXPECT_TRUE (bubble().isEmpty()) << "dragging";
    screen().sharedState().dragId = 0;

    frameAt (now);
    // The bubble returns at the same instant, so a press or drag hides it without restarting the
    // rest.
    EXPECT_FALSE (bubble().isEmpty()) << "back after the press";

    processor.uiTree.setProperty ("help", false, nullptr);
    frameAt (now);
    EXPECT_TRUE (bubble().isEmpty()) << "help off";
}

TEST_F (ScreenHelp, NoBubbleWithoutAControlUnderThePointer)
{
    restOn (controlId::none, 5, { 160, 195 });
    EXPECT_TRUE (bubble().isEmpty());

    screen().sharedState().settingsOpen = true;
    restOn (controlId::settingsBody, 5);
    EXPECT_TRUE (bubble().isEmpty()) << "page body";

    // A control of the panel is gone while the page covers it.
    restOn (controlId::outputBar, 5);
    // The hover id still names the bar and the rest is long enough, so only the missing region can
    // keep the bubble away.
    EXPECT_TRUE (bubble().isEmpty()) << "covered bar";
}

TEST_F (ScreenHelp, OpensBesideItsControlAndStaysOnScreen)
{
    // The screen is 320 x 200 logical pixels and the bubble keeps 3 clear of its edges. That gives
    // x = 3 for the first row and a bottom of 197 for the bars low on the panel.
    for (const auto& c : { Place { controlId::outputBar, false, {}, 93, -1 },
                           Place { controlId::settings, false, {}, 173, 6 },
                           Place { controlId::save, false, {}, 112, 6 },
                           Place { controlId::wideBar, false, {}, 200, 142 },
                           Place { controlId::monoSafe, false, {}, 83, -1 },
                           Place { controlId::row (0), true, {}, 3, 36 },
                           Place { controlId::rowLeft (1), true, {}, 105, 47 },
                           Place { controlId::rowRight (1), true, {}, 167, 47 },
                           Place { controlId::swatch (3), true, {}, 146, 36 } })
    {
        screen().sharedState().settingsOpen = c.settingsOpen;
        restOn (c.id, 2, c.pointer);
        const auto box = bubble();
        // Stops here when no bubble was drawn, instead of comparing the corners of an empty
        // rectangle.
        ASSERT_FALSE (box.isEmpty()) << c.id;
        EXPECT_EQ (box.getX(), c.x) << c.id;
        if (c.y >= 0)
            EXPECT_EQ (box.getY(), c.y) << c.id;
        else
            EXPECT_EQ (box.getBottom(), 197.0f) << c.id;
        EXPECT_EQ (box.getWidth(), 104.0f);
        EXPECT_GE (box.getY(), 3.0f);
        EXPECT_LE (box.getBottom(), 197.0f);
    }
}

// Draws on a canvas of its own with a hand-made state and region. The bubble starts 8 to the right
// of the pointer, 100 giving 108, until the edge stops it: 300 would give 308, but a width of 104
// and the margin of 3 allow no more than 320 - 104 - 3 = 213.
TEST_F (ScreenHelp, TheScenesBubbleFollowsThePointer)
{
    pixel::Canvas canvas;
    canvas.lettering.setTypeface (pixel::loadEmbeddedTypeface());
    ScreenState state;
    state.hoverId = controlId::scene;
    state.hoverSince = now - 2;
    for (const auto& [pointer, x] : { std::pair { juce::Point<float> (100, 40), 108.0f },
                                      std::pair { juce::Point<float> (120, 40), 128.0f },
                                      std::pair { juce::Point<float> (300, 60), 213.0f } })
    {
        state.pointerPos = pointer;
        // bubbleOn returns the first shadow it finds, so each pointer position needs a freshly
        // begun frame.
        canvas.begin (2);
        Hits hits { { controlId::scene, 6, 21, 308, 118 } };
        helpBubble ({ canvas, screen().framePalette(), hits, state, now });
        EXPECT_EQ (bubbleOn (canvas).getPosition(), juce::Point<float> (x, pointer.y));
    }
}

TEST_F (ScreenHelp, TheThreeRegionsOfARowShowTheSameText)
{
    screen().sharedState().settingsOpen = true;
    juce::StringArray seen;
    for (const auto id : { controlId::row (4), controlId::rowLeft (4), controlId::rowRight (4) })
    {
        restOn (id, 2);
        // Takes the text of the whole frame, so the three regions must not differ anywhere else on
        // the page either.
        seen.add (textRuns (screen().frameCanvas()).joinIntoString ("|"));
    }
    EXPECT_TRUE (seen[0].contains ("FRAME RATE|IMAGES PER SECOND")) << seen[0];
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (seen[0], seen[2]);
}

TEST_F (ScreenHelp, HintLinesFollowTheDescriptionInTheDimColour)
{
    restOn (controlId::outputBar, 2);
    EXPECT_EQ (runsInBubble (screen().framePalette().colour[13]), 1);
    EXPECT_EQ (runsInBubble (screen().framePalette().colour[15]), 3);
    // The one run in colour 13 and the three in colour 15 make 4 lines of 7 pixels, and the rest
    // of the bubble takes 17, 45 in all.
    EXPECT_EQ (bubble().getHeight(), 7.0f * 4 + 17);

    restOn (controlId::save, 2);
    EXPECT_GE (runsInBubble (screen().framePalette().colour[13]), 1);
    EXPECT_EQ (runsInBubble (screen().framePalette().colour[15]), 0) << "an entry without a hint";
}

TEST_F (ScreenHelp, EveryControlOfTheScreenHasAnEntry)
{
    std::set<int> ids { controlId::scene };
    for (bool open : { false, true })
    {
        screen().sharedState().settingsOpen = open;
        // Redraws so that clickRegions() lists the page just chosen; the set drops ids found on
        // both.
        screen().renderNow();
        for (const auto& h : screen().clickRegions())
            ids.insert (h.id);
    }
    for (const auto id : ids)
    {
        const auto entry = helpText (helpKey (id));
        // The page body is a region but no control, so it must stay without text. Other entries
        // need at least a title and a description.
        if (id == controlId::settingsBody)
            EXPECT_TRUE (entry.isEmpty());
        else
            EXPECT_GE (entry.size(), 2) << id;
    }
    EXPECT_TRUE (helpKey (0).isEmpty());
    EXPECT_TRUE (helpText ("nope").isEmpty());
    // The site name is joined to the text at compile time, so the macro has to be a string
    // literal.
    EXPECT_EQ (helpText ("ver")[1], "Your version. When a newer one is on " QUILLOW_SITE_NAME ", it shows here.");
}

TEST (WrapWords, FillsLinesUpToTheWidth)
{
    // The bitmap font's measure: 4 pixels a character, less the last gap.
    const auto measure = [] (const juce::String& s) { return 4 * s.length() - 1; };
    struct Case
    {
        const char* text;
        float width;
        juce::StringArray lines;
    };
    // "AB CD" measures 4 * 5 - 1 = 19 and just fits a width of 19. A word that is too long keeps a
    // line to itself unbroken, and double spaces survive. "AT 50" would fit in 20, yet 50 moves
    // down to stay with its percent sign. Empty text gives no lines, not one empty line.
    for (const auto& c : { Case { "ONE TWO THREE", 96, { "ONE TWO THREE" } },
                           Case { "ONE TWO THREE", 20, { "ONE", "TWO", "THREE" } },
                           Case { "AB CD EF", 19, { "AB CD", "EF" } },
                           Case { "A SUPERCALIFRAGILISTIC B", 20, { "A", "SUPERCALIFRAGILISTIC", "B" } },
                           Case { "A  B", 20, { "A  B" } },
                           Case { "AT 50 %. NEXT", 20, { "AT", "50 %.", "NEXT" } },
                           Case { "", 96, {} } })
        EXPECT_EQ (wrapWords (c.text, c.width, measure), c.lines) << c.text << " at " << c.width;
}

TEST_F (ScreenHelp, TheCorrLabelExplainsListen)
{
    restOn (controlId::listen, 1.2);
    ASSERT_FALSE (bubble().isEmpty());
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("LISTEN"));
    // Compares the whole entry, so a part added or dropped fails too. The third part is the hint,
    // which entries such as the one for save lack.
    EXPECT_EQ (helpText (helpKey (controlId::listen)),
               juce::StringArray ({ "LISTEN", "Click to hear the mono sum, then the side alone, then stereo again.",
                                    "Not saved: every project opens in stereo." }));
}
