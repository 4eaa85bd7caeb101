/*
 * Checks how text is folded to capitals, measured and turned into drawing commands, with the
 * bitmap font at scale 1 or without a typeface, and with the outline font at scale 3. A canvas
 * gets its typeface first, then begin() sets the scale that tw() and text() work with. Commands
 * collect in canvas.cmds until end() returns the dirty region and replay() paints it, so some
 * tests look at commands and others at pixels. The cache tests fill pixel::Lettering past its
 * limits.
 */
#include "PixelFixture.h"

#include <gtest/gtest.h>

using namespace quillow;

using namespace pixeltest;

namespace
{
using Cmd = pixel::Canvas::Cmd;

juce::String utf8 (const char* s)
{
    return juce::String (juce::CharPointer_UTF8 (s));
}

TEST (PixelText, UpperFoldsAccentsAndLigatures)
{
    // Folding may lengthen the text, as ß gives SS. Small ÿ becomes Y while capital Ÿ stays as it
    // is, just as æ becomes AE while Æ is kept.
    const std::pair<const char*, const char*> cases[] = {
        { "straße", "STRASSE" },
        { "Œuvre", "OEUVRE" },
        { "œil", "OEIL" },
        { "æther", "AETHER" },
        { "é", "E" },
        { "Ça Ÿ ÿ Ñ à", "CA Ÿ Y N A" },
        { "Æ", "Æ" }, // no plain form, passes through
        { "width 100%", "WIDTH 100%" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (pixel::upper (utf8 (in)), utf8 (out)) << in;
}

TEST (PixelText, BitmapWidths)
{
    pixel::Canvas canvas;
    canvas.lettering.setTypeface (embeddedTypeface());
    canvas.begin (1);

    // A character takes three cells and a gap, and the last gap is dropped, so n folded characters
    // measure 4n - 1: STRASSE has 7 and gives 27, and empty text gives -1.
    const std::pair<const char*, int> cases[] = { { "", -1 }, { "A", 3 }, { "AB", 7 }, { "A B", 11 }, { "straße", 27 }, { "Œuvre", 23 } };
    for (const auto& [s, width] : cases)
        EXPECT_EQ (canvas.tw (utf8 (s)), width) << s;

    // Without a typeface every scale measures and draws the bitmap font.
    canvas.lettering.setTypeface (nullptr);
    canvas.begin (3);
    EXPECT_EQ (canvas.tw ("AB"), 7);
}

// The pixels of "AB" drawn at (10, 20), scale 1, from x 9 to 17 and y 19 to 25.
TEST (PixelText, BitmapTextCoversTheGlyphCells)
{
    const char* expected[] = {
        ".........",
        "..#..##..",
        ".#.#.#.#.",
        ".###.##..",
        ".#.#.#.#.",
        ".#.#.##..",
        ".........",
    };

    pixel::Canvas canvas;
    frame (canvas, 1, [] (pixel::Canvas& c) {
        c.rect (0, 0, 320, 200, 0xff000000);
        c.text ("ab", 10, 20, 0xffffffff);
    });

    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ (pixelAt (canvas.img, 9 + col, 19 + row) == 0xffffffffu, expected[row][col] == '#') << col << "," << row;
}

TEST (PixelText, FoldedTextDrawsLikeItsCapitals)
{
    const std::pair<const char*, const char*> cases[] = { { "é", "E" }, { "straße", "STRASSE" }, { "Œuvre", "OEUVRE" } };
    for (const int scale : { 1, 3 })
    {
        for (const auto& [folded, plain] : cases)
        {
            pixel::Canvas a, b;
            a.lettering.setTypeface (embeddedTypeface());
            b.lettering.setTypeface (embeddedTypeface());
            const auto draw = [] (const juce::String& s) {
                // The inner lambda copies s, since the parameter is gone by the time frame() runs
                // it.
                return [s] (pixel::Canvas& c) { c.rect (0, 0, 320, 200, 0xff000000); c.text (s, 30, 40, 0xffffffff); };
            };
            frame (a, scale, draw (utf8 (folded)));
            frame (b, scale, draw (plain));

            EXPECT_EQ (a.tw (utf8 (folded)), b.tw (plain));
            EXPECT_EQ (countDifferent (a.img, b.img), 0) << folded << " at scale " << scale;
        }
    }
}

TEST (PixelText, PositionsSnapToWholeLogicalPixels)
{
    // Rounding comes before scaling. At scale 2, x = 10.5 is already device pixel 21, yet the
    // command must start at 22, which is 11 * 2.
    const std::pair<float, int> cases[] = { { 10.4f, 10 }, { 10.5f, 11 }, { 9.6f, 10 } };
    for (const auto& [x, snapped] : cases)
    {
        pixel::Canvas canvas;
        canvas.begin (2);
        canvas.text ("I", x, 20.4f, 0xffffffff); // the top-left cell of I is set
        ASSERT_FALSE (canvas.cmds.empty());
        EXPECT_EQ (canvas.cmds.front().x0, snapped * 2) << x;
        EXPECT_EQ (canvas.cmds.front().y0, 40);
    }
}

struct PixelTextOutline : ::testing::Test
{
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running; without a typeface the widths
        // would come from the bitmap font.
        ASSERT_NE (embeddedTypeface(), nullptr) << "the embedded font must load";
        canvas.lettering.setTypeface (embeddedTypeface());
        canvas.begin (3);
    }

    // The pointers lead into canvas.cmds, so use them only while that list stays unchanged.
    std::vector<const Cmd*> commandsOf (Cmd::Type type) const
    {
        std::vector<const Cmd*> found;
        for (const auto& c : canvas.cmds)
            if (c.type == type)
                found.push_back (&c);
        return found;
    }

    // The unrounded width of a run: each character's width plus 0.25 spacing, the last one
    // included. Nothing is folded here, so pass capitals.
    float advance (const juce::String& run)
    {
        float sum = 0;
        for (auto p = run.getCharPointer(); ! p.isEmpty();)
            sum += canvas.lettering.charW (p.getAndAdvance()) + 0.25f;
        return sum;
    }

    pixel::Canvas canvas;
};

TEST_F (PixelTextOutline, WidthsComeFromTheFont)
{
    // Empty text is 0 here, not the bitmap font's -1. That fits rounding by ceil (sum - 0.5),
    // which turns 0 into 0 and two symbols of 4 into 8.
    EXPECT_EQ (canvas.tw (""), 0);
    EXPECT_GT (canvas.lettering.charW ('W'), canvas.lettering.charW ('I'));
    EXPECT_GT (canvas.lettering.charW ('I'), 0.5f);
    EXPECT_LT (canvas.lettering.charW ('W'), 6.0f);
    // Bitmap symbols count 4 each.
    EXPECT_EQ (canvas.tw (utf8 ("\xe2\x97\x80\xe2\x96\xb6")), 8);
}

TEST_F (PixelTextOutline, ReplayPlacesGlyphsOnTheMeasuredAdvances)
{
    const juce::String str ("WIDTH 100% MIBBET");
    canvas.rect (0, 0, 320, 200, 0xff000000);
    canvas.text (str, 20, 30, 0xffffffff);
    canvas.replay (canvas.end());

    const auto texts = commandsOf (Cmd::Text);
    ASSERT_EQ (texts.size(), 1u);
    ASSERT_EQ (canvas.lettering.layoutCount(), 1u);
    auto glyphs = canvas.lettering.layout (*texts[0], 3);
    ASSERT_EQ (glyphs.getNumGlyphs(), str.length());

    // Each glyph starts where tw() says the text before it ends, within rounding.
    for (int i = 0; i < str.length(); ++i)
    {
        // tw() gives whole logical pixels while glyphs sit on fractional advances, so a start may
        // be off by one logical pixel, three device pixels at this scale. The baseline lies 5
        // below the text's y: 3 * (30 + 5) = 105.
        const float expected = 3.0f * (20.0f + static_cast<float> (canvas.tw (str.substring (0, i))));
        EXPECT_NEAR (glyphs.getGlyph (i).getLeft(), expected, 3.0f) << i;
        EXPECT_EQ (glyphs.getGlyph (i).getBaselineY(), 3.0f * 35.0f);
    }
    const auto& last = glyphs.getGlyph (str.length() - 1);
    EXPECT_NEAR (last.getLeft() + 3.0f * (canvas.lettering.charW ('T') + 0.25f), 3.0f * (20.0f + static_cast<float> (canvas.tw (str))), 3.0f);
}

TEST_F (PixelTextOutline, BitmapSymbolsInsideOutlineText)
{
    canvas.text (utf8 ("\xe2\x97\x80 BACK"), 10, 20, 0xffffffff); // ◀ BACK

    // ◀ is 1 3 7 3 1: nine cells of 0.85 pixels from (10.6, 20.4).
    pixel::Canvas arrow;
    arrow.begin (3);
    pixel::Lettering::glyph (arrow, 0x25C0, 10.6f, 20.4f, 0.85f, 0xffffffff);
    const auto rects = commandsOf (Cmd::Rect);
    ASSERT_EQ (rects.size(), 9u);
    ASSERT_EQ (arrow.cmds.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ (rects[i]->sig, arrow.cmds[i].sig) << i;
    EXPECT_EQ (rects[0]->x0, 37); // row 0, right cell: floor ((10.6 + 1.7) * 3 + 0.5)

    const auto texts = commandsOf (Cmd::Text);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_EQ (texts[0]->text, " BACK");
    // The symbol moved the pen by 4, so the run starts at x = 14, which is 42 device pixels or
    // 2688 in 64ths. The left bound leaves one logical pixel of room: 39 instead of 42.
    EXPECT_EQ (texts[0]->args[Cmd::textX64], 64 * 3 * 14);
    EXPECT_EQ (texts[0]->args[Cmd::baseline], 3 * 25);
    EXPECT_EQ (texts[0]->x0, 3 * 14 - 3);
    EXPECT_EQ (texts[0]->y0, 3 * 18);
    EXPECT_EQ (texts[0]->y1, 3 * 28);
    EXPECT_EQ (canvas.tw (utf8 ("\xe2\x97\x80 BACK")), static_cast<int> (std::ceil (4.0f + advance (" BACK") - 0.5f)));
}

TEST_F (PixelTextOutline, RunOutsideTheImageStillAdvancesThePen)
{
    const juce::String run ("MIBBET");
    // Rounding up leaves the end of the run between -2 and -1. The arrow starts 0.6 further on and
    // is 3 * 0.85 = 2.55 wide, so its right part reaches into the image and records commands.
    const float pen = -std::ceil (advance (run)) - 1.0f; // the run ends left of x = -1

    canvas.text (run + utf8 ("\xe2\x97\x80"), pen, 50, 0xffffffff);

    pixel::Canvas arrow;
    arrow.begin (3);
    pixel::Lettering::glyph (arrow, 0x25C0, pen + advance (run) + 0.6f, 50.4f, 0.85f, 0xffffffff);

    EXPECT_TRUE (commandsOf (Cmd::Text).empty());
    ASSERT_FALSE (arrow.cmds.empty());
    ASSERT_EQ (canvas.cmds.size(), arrow.cmds.size());
    for (size_t i = 0; i < arrow.cmds.size(); ++i)
        EXPECT_EQ (canvas.cmds[i].sig, arrow.cmds[i].sig) << i;
}

TEST (PixelTextCaches, FoldingCacheIsBoundedAndNeverMixesUpTexts)
{
    pixel::Lettering lettering;

    // "BA" and "A¦" share the code-point hash 66 * 101 + 65 = 65 * 101 + 166.
    EXPECT_EQ (lettering.upperCached ("BA"), "BA");
    EXPECT_EQ (lettering.upperCached (utf8 ("A\xc2\xa6")), utf8 ("A\xc2\xa6"));
    EXPECT_EQ (lettering.upperCached ("BA"), "BA");
    // Both texts share one slot, so three lookups leave one entry. A hit therefore needs the text
    // itself to match, not just the hash.
    EXPECT_EQ (lettering.foldedCount(), 1u);

    pixel::Lettering bounded;
    // 2001 entries are still kept; the next new text empties the cache and is then alone in it. A
    // dropped text such as n5 is simply folded again.
    for (int i = 0; i < 2001; ++i)
        bounded.upperCached ("n" + juce::String (i));
    EXPECT_EQ (bounded.foldedCount(), 2001u);
    EXPECT_EQ (bounded.upperCached ("last one"), "LAST ONE");
    EXPECT_EQ (bounded.foldedCount(), 1u);
    EXPECT_EQ (bounded.upperCached ("n5"), "N5");
}

TEST (PixelTextCaches, LayoutCacheStartsAgainAfter1500Texts)
{
    pixel::Canvas canvas;
    canvas.lettering.setTypeface (embeddedTypeface());
    frame (canvas, 2, [] (pixel::Canvas& c) {
        for (int i = 0; i < 1501; ++i)
            c.text (juce::String (i), 10, 10, 0xffffffff);
    });
    EXPECT_EQ (canvas.lettering.layoutCount(), 1501u);

    frame (canvas, 2, [] (pixel::Canvas& c) { c.text ("NEW", 10, 10, 0xffffffff); });
    EXPECT_EQ (canvas.lettering.layoutCount(), 1u);
}

} // namespace
