/*
 * Draws the panel and checks both what lands on the canvas and which click regions the drawing
 * leaves behind. A test changes a parameter or the shared state, renders, then reads the regions,
 * single pixels or text runs; without that render it would read the former frame. Regions are in
 * the 320 by 200 logical picture, and at pixel scale 1 a sampled pixel matches a logical point.
 */
#include "ScreenFixture.h"

#include "render/Palettes.h"

using namespace quillow;

// Found by argument-dependent lookup, so both live beside Hit.
namespace quillow
{
// There is no tolerance: values such as 144.5 are exact in a float, and a shift of half a pixel
// has to fail.
static bool operator== (const Hit& a, const Hit& b)
{
    using juce::exactlyEqual;
    return a.id == b.id && exactlyEqual (a.x, b.x) && exactlyEqual (a.y, b.y) && exactlyEqual (a.w, b.w)
           && exactlyEqual (a.h, b.h);
}

static void PrintTo (const Hit& h, std::ostream* os)
{
    *os << "{" << h.id << ", " << h.x << ", " << h.y << ", " << h.w << ", " << h.h << "}";
}
} // namespace quillow

namespace
{
constexpr juce::uint32 kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

using ScreenPanel = ScreenFixture;
} // namespace

TEST_F (ScreenPanel, AddsTheControlRegionsInDrawingOrder)
{
    screen().renderNow();
    // Order counts, because regions overlap and the later one wins. The point (16, 133) lies in
    // both 9 and 19 and must reach 19; likewise 6 and 7 lie on the ends of 8 and come after it.
    const std::vector<Hit> expected {
        { 1, 280, 6, 34, 12 },
        { 2, 265, 6, 12, 12 },
        { 3, 235, 6, 12, 12 },
        { 4, 249, 6, 12, 12 },
        { 5, 219, 6, 13, 12 },
        { 8, 141, 6, 75, 12 },
        { 6, 141, 6, 10, 12 },
        { 7, 206, 6, 10, 12 },
        { 9, 6, 21, 308, 118 },
        { 19, 10, 130, 19, 7 }, // the CORR label, LISTEN's switch
        { 40, 9, 144.5f, 33, 10 },
        { 41, 44, 144.5f, 33, 10 },
        { 42, 9, 155.5f, 33, 10 },
        { 43, 44, 155.5f, 33, 10 },
        { 44, 9, 166.5f, 68, 10 },
        { 10, 6, 181, 74, 13 },
        { 11, 83, 142, 114, 29 },
        { 12, 83, 174, 114, 20 },
        { 13, 200, 142, 114, 16 },
        { 14, 200, 160, 114, 16 },
        { 15, 200, 178, 114, 16 },
    };
    EXPECT_EQ (screen().clickRegions(), expected);
}

TEST_F (ScreenPanel, TheSettingsPageLeavesOnlyItsTwoButtonsClickable)
{
    screen().sharedState().settingsOpen = true;
    screen().renderNow();
    // Guards the three indexed reads below.
    ASSERT_GE (screen().clickRegions().size(), 3u);
    EXPECT_EQ (screen().clickRegions()[0].id, 1);
    EXPECT_EQ (screen().clickRegions()[1].id, 2);
    EXPECT_EQ (screen().clickRegions()[2].id, 18);
    for (const auto& h : screen().clickRegions())
        EXPECT_FALSE ((h.id >= 3 && h.id <= 15) || (h.id >= 40 && h.id <= 44)) << h.id;
}

TEST_F (ScreenPanel, APanelWithoutIdRecordsNoRegion)
{
    // Draws through a Frame of its own, with no screen, so the list can hold only what this one
    // pan call adds.
    pixel::Canvas canvas;
    canvas.begin (1);
    Hits hits;
    const ScreenState state;
    const Frame frame { canvas, kPal[0], hits, state, 0 };
    frame.pan (10, 10, 20, 20, 'k', controlId::none);
    EXPECT_TRUE (hits.empty());
}

TEST_F (ScreenPanel, FitsThePresetNameIntoItsField)
{
    // At pixel scale 1 a text of n characters is 4n - 1 pixels wide.
    renderAtScale (1);
    // Whether a name fits depends on the pixel scale, so the measuring canvas is set up like the
    // screen's, after the render at scale 1.
    pixel::Canvas measure;
    measureLikeTheScreen (measure);
    struct Case
    {
        const char* name;
        const char* shown;
    };
    // 14 characters take 55 pixels and fit; 15 take 59 and do not. The long name keeps 12
    // characters plus two dots, 14 again. In the third name the twelfth character is a space,
    // which is dropped so that the dots follow the K.
    for (const auto& c : { Case { "FOURTEEN CHARS", "FOURTEEN CHARS" },
                           Case { "FIFTEEN LETTERS", "FIFTEEN LETT.." },
                           Case { "ABCDEFGHIJK MNOP", "ABCDEFGHIJK.." },
                           Case { "", "" } })
        EXPECT_EQ (PanelView::fitPresetName (measure, c.name), juce::String (c.shown)) << c.name;
}

TEST_F (ScreenPanel, HoveredAndDraggedFramesTurnWhite)
{
    renderAtScale (1);
    // Both points are on a frame's top edge: region 5 starts at y 6 and region 11 at y 142.
    const auto saveTop = pixelAt (225, 6);
    const auto wideTop = pixelAt (140, 142);
    EXPECT_EQ (saveTop, screen().framePalette().colour[5]);
    EXPECT_EQ (wideTop, screen().framePalette().colour[5]);

    // Set directly rather than by moving the pointer, so hover and drag are checked in one render,
    // each on its own control.
    screen().sharedState().hoverId = 5;
    screen().sharedState().dragId = 11;
    screen().renderNow();
    EXPECT_EQ (pixelAt (225, 6), kWhite);
    EXPECT_EQ (pixelAt (140, 142), kWhite);
    // The panel is 29 high, so its bottom edge is row 142 + 28 = 170; the whole frame turns white,
    // not just the top.
    EXPECT_EQ (pixelAt (140, 142 + 28), kWhite);
}

TEST_F (ScreenPanel, BarsFillFromZeroOrFromTheLeft)
{
    // Track rows at scale 1: TILT y 188 to 190 from x 87 (zero at 140), MIX y 170 to 172 from x 204.
    struct Case
    {
        const char* param;
        float value;
        int x, y;
        juce::uint32 expected;
    };
    // White marks the value itself and yellow the fill. TILT at 0 has no fill on either side, at 1
    // it fills to the right of 140 and at -1 to the left. MIX at 0.5 fills from the left past x
    // 250 but not as far as 290.
    for (const auto& c : { Case { "tilt", 0.0f, 120, 189, kBlack }, Case { "tilt", 0.0f, 160, 189, kBlack },
                           Case { "tilt", 0.0f, 140, 189, kWhite },
                           Case { "tilt", 1.0f, 120, 189, kBlack }, Case { "tilt", 1.0f, 160, 189, 0xFFFFE000 },
                           Case { "tilt", -1.0f, 120, 189, 0xFFFFE000 }, Case { "tilt", -1.0f, 160, 189, kBlack },
                           Case { "mix", 0.0f, 250, 171, kBlack }, Case { "mix", 0.0f, 204, 171, kWhite },
                           Case { "mix", 0.5f, 250, 171, 0xFFFFE000 }, Case { "mix", 0.5f, 290, 171, kBlack } })
    {
        setPlain (c.param, c.value);
        renderAtScale (1);
        EXPECT_EQ (pixelAt ((float) c.x, (float) c.y), c.expected) << c.param << " " << c.value << " at " << c.x;
    }
}

TEST_F (ScreenPanel, ChorusAndHaasButtonsNameTheirVariant)
{
    renderAtScale (3);
    // Mode 1 is CHORUS and mode 4, below, is HAAS; the button's text depends on a second parameter
    // as well.
    setPlain ("wideMode", 1);
    setPlain ("chorusType", 0);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("CHORUS I"));

    setPlain ("chorusType", 2);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("CH I+II"));

    setPlain ("wideMode", 4);
    setPlain ("haasSide", 1);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("HAAS DELAY L"));
    setPlain ("haasSide", 0);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("HAAS DELAY R"));
    // The list is matched by whole entries, so this fails only if a button shows the bare name
    // without its side.
    EXPECT_FALSE (textRuns (screen().frameCanvas()).contains ("HAAS"));
}

TEST_F (ScreenPanel, TheWideBarShowsTheHaasDelay)
{
    renderAtScale (3);
    // WIDE stays at 1.0 throughout; only the mode changes whether it reads as 30.0 MS or 100 %.
    setPlain ("wide", 1.0f);
    setPlain ("wideMode", 4);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("30.0 MS"));
    setPlain ("wideMode", 3);
    screen().renderNow();
    EXPECT_TRUE (textRuns (screen().frameCanvas()).contains ("100 %"));
}
