/*
 * Checks the 2D figure at two stages. The pose tests draw a MascotState, turn part of the
 * resulting sprite buffer into rows of letters and compare them with pictures in the source, so a
 * failure can be read as a drawing. The later tests look at what reaches the canvas instead: the
 * recorded rectangles, their colours and positions, and the image after a replay. Sprite
 * coordinates become device pixels at scale 1 as (10 + 2x, 21 + 2y), which links the two stages.
 */
#include "model/ParameterIds.h"
#include "screen/views/Figure2D.h"

#include <gtest/gtest.h>

#include <map>

using namespace quillow;

namespace
{
// One letter per colour of the figure, so that a sprite area reads as text.
char letter (juce::uint32 c)
{
    // The keys are exact ARGB values, so a colour that is off by one in a channel counts as
    // unknown. Key 0 is an empty sprite pixel, not black.
    static const std::map<juce::uint32, char> letters {
        { 0, '.' },
        { 0xFF9DFF6A, '#' },
        { 0xFFE0FFC0, '+' },
        { 0xFF40C040, '=' },
        { 0xFF145A08, 'o' },
        { 0xFFFF5A70, 'r' },
        { 0xFFFFC0C8, 'p' },
        { 0xFFD02040, 'q' },
        { 0xFF600818, 'R' },
        { 0xFF5AE0FF, 'c' },
        { 0xFFC0F4FF, 'f' },
        { 0xFF20A0D0, 'e' },
        { 0xFF0A4A70, 'C' },
        { 0xFFFFFFFF, 'W' },
        { 0xFF10101C, '@' },
        { 0xFF8AB0FF, '*' },
        { 0xFFFF4FB8, 'L' },
        { 0xFFA01870, 'l' },
        { 0xFF14081A, 'k' },
        { 0xFFFFF3D6, 'T' },
        { 0xFFFF7A9A, 't' },
    };
    const auto found = letters.find (c);
    // An unknown colour becomes a letter that no expected picture contains, so it fails the
    // comparison instead of passing for a near colour.
    return found != letters.end() ? found->second : '?';
}

// Columns x0 .. x1 - 1 of rows y0 .. y1 - 1, one string per row.
std::vector<std::string> art (const Figure2D::Sprite& sprite, int x0, int y0, int x1, int y1)
{
    std::vector<std::string> rows;
    for (int y = y0; y < y1; ++y)
    {
        // The sprite is one row-major array of spriteW columns, and the bounds are not checked
        // here: the area asked for has to lie inside the sprite.
        std::string row;
        for (int x = x0; x < x1; ++x)
            row += letter (sprite[(size_t) (y * Figure2D::spriteW + x)]);
        rows.push_back (row);
    }
    return rows;
}

MascotState state (float width, float mouth = 0)
{
    MascotState st;
    st.width = width;
    st.mouth = mouth;
    return st;
}
} // namespace

// Holds one canvas and one figure for the length of a test. Tests that paint several states reuse
// the same figure, so they also show that a pose leaves nothing behind in the sprite for the next
// one.
class Mibbet2D : public testing::Test
{
protected:
    // Paints the figure for one state and returns the area asked for.
    std::vector<std::string> paint (const MascotState& st, int x0, int y0, int x1, int y1)
    {
        // The letters are read from the figure's sprite and not from the canvas, so the scale
        // given here does not change the coordinates of the expected pictures.
        canvas.begin (2);
        figure.draw (canvas, st, st.clock, false);
        return art (figure.sprite(), x0, y0, x1, y1);
    }

    pixel::Canvas canvas;
    Figure2D figure;
};

// # base, + highlight, = shadow, o outline; the left hand r p q R, the right c f e C;
// eyes W white, @ ink, * glint; mouth L lips, l lower lip, k inside, T teeth, t tongue.

TEST_F (Mibbet2D, ArmsHangAtRest)
{
    // The area is 27 columns by 48 rows from sprite pixel (62, 7). The pose for zero width puts
    // the left hand near (64.8, 40.6), which is column 2.8 and row 33.6 here, in the middle of the
    // R and p block. Highlights lie on the left and shadows on the right, so the body is not a
    // mirror image of itself.
    const std::vector<std::string> expected {
        "...............ooo.........",
        "...............o=o.........",
        "...............o=o.........",
        "...............oo..........",
        "...............o...........",
        "..............oo...........",
        "..............o............",
        ".............oo............",
        ".............o.............",
        "..........ooo+ooo..........",
        "........oo+++++#+oo........",
        ".......o++++#######o.......",
        "......o+++##########o......",
        ".....o+++###########=o.....",
        ".....o++#############o.....",
        "....o++##############=o....",
        "....o++##############=o....",
        "....o+#WWWWW###WWWWW#=o....",
        "....o+#W*@WW###W*@WW#=o....",
        "....o+#W@@WW###W@@WW#=o....",
        "....o+#W@@WW###W@@WW#=o....",
        "....o+#WWWWW###WWWWW#=o....",
        "....o+#WWWWW###WWWWW#=o....",
        "....o+###############=o....",
        "....o+###############=o....",
        "....o+###############=o....",
        "....o+###############=o....",
        "....o+####LLLLLL######o....",
        "...o++####kkkkkk######=o...",
        "...o++#####llll#######=o...",
        "...o+##################o...",
        "..RRR#################CCC..",
        ".RppqR###############CfffC.",
        "RpppqR###############CffceC",
        "RpprqR###############CfceeC",
        ".RqqqR###############CeeeC.",
        ".RRRR################=CCCC.",
        "....o################=o....",
        "....o+###############=o....",
        "....o+###############=o....",
        "....o+##############==o....",
        ".....o##############=o.....",
        ".....o#############==o.....",
        "......o###########==o......",
        ".......o#########==o.......",
        "........o#=====##=o........",
        "........o==ooooo==o........",
        "........ooo.....ooo........",
    };
    EXPECT_EQ (paint (state (0), 62, 7, 89, 55), expected);
}

TEST_F (Mibbet2D, HandsReachTheSidesAtFullWidth)
{
    // Both areas start at row 21 and include the end of the arm, so they show that it joins the
    // hand. The hands fill columns 3 to 8 and 142 to 147, mirrored about the body's centre at 75.
    const std::vector<std::string> left {
        "..........",
        "....RR....",
        "...RppRR..",
        "..RpppqRoo",
        "..RpprqR++",
        "..RqqqqRo=",
        "...RRRR..o",
        "..........",
    };
    const std::vector<std::string> right {
        "..........",
        ".....CC...",
        "...CCffC..",
        "oooCfffeC.",
        "+==CfcceC.",
        "==oCeeeeC.",
        "oo..CCCC..",
        "..........",
    };
    EXPECT_EQ (paint (state (1), 1, 21, 11, 29), left);
    EXPECT_EQ (paint (state (1), 139, 21, 149, 29), right);
}

TEST_F (Mibbet2D, MouthOpensInRows)
{
    // Each case lists the mouth from the upper lip down, and its length sets how many rows are
    // read. Between the lips lie 1, 1, 2 and 4 rows: at 0.25 the single row gains lips at its
    // sides, at 0.5 the teeth appear, and at 1 there is room for the tongue as well. The # rows
    // below check that a smaller mouth leaves the face alone.
    const std::pair<float, std::vector<std::string>> cases[] = {
        { 0.0f, { "LLLLLL", "kkkkkk", "#llll#", "######", "######" } },
        { 0.25f, { "LLLLLL", "Lkkkkl", "#llll#", "######", "######" } },
        { 0.5f, { "LLLLLL", "LTTTTl", "Lkkkkl", "#llll#", "######" } },
        { 1.0f, { "LLLLLL", "LTTTTl", "Lkkkkl", "Lkkkkl", "Lttttl", "#llll#" } },
    };
    for (const auto& [mouth, expected] : cases)
        EXPECT_EQ (paint (state (0, mouth), 72, 34, 78, 34 + (int) expected.size()), expected) << mouth;
}

TEST_F (Mibbet2D, EyesShowMoodBlinkAndGaze)
{
    struct Case
    {
        const char* name;
        bool strain, happy, blink;
        float gaze;
        std::vector<std::string> expected;
    };
    // The first two cases set several flags at once to fix the order: strain beats happy, and
    // happy beats blink. The last three move the gaze across its threshold: the two-pixel pupil
    // stays one column from the left of the white at 0.375, moves one column right at 0.5, and
    // touches the left edge at -1.
    const Case cases[] = {
        { "strain wins", true, true, true, 0, {
                                                  "+##############",
                                                  "#@##########@##",
                                                  "##@########@###",
                                                  "###@######@####",
                                                  "##@########@###",
                                                  "#@##########@##",
                                                  "###############",
                                              } },
        { "happy over blink", false, true, true, 0, {
                                                        "+##############",
                                                        "###############",
                                                        "###@#######@###",
                                                        "##@#@#####@#@##",
                                                        "#@###@###@###@#",
                                                        "###############",
                                                        "###############",
                                                    } },
        { "blink", false, false, true, 0, {
                                              "+##############",
                                              "###############",
                                              "###############",
                                              "###############",
                                              "#ooooo###ooooo#",
                                              "###############",
                                              "###############",
                                          } },
        { "three eighths stays centred", false, false, false, 0.375f, {
                                                                          "+##############",
                                                                          "#WWWWW###WWWWW#",
                                                                          "#W*@WW###W*@WW#",
                                                                          "#W@@WW###W@@WW#",
                                                                          "#W@@WW###W@@WW#",
                                                                          "#WWWWW###WWWWW#",
                                                                          "#WWWWW###WWWWW#",
                                                                      } },
        { "a half looks right", false, false, false, 0.5f, {
                                                               "+##############",
                                                               "#WWWWW###WWWWW#",
                                                               "#WW*@W###WW*@W#",
                                                               "#WW@@W###WW@@W#",
                                                               "#WW@@W###WW@@W#",
                                                               "#WWWWW###WWWWW#",
                                                               "#WWWWW###WWWWW#",
                                                           } },
        { "full left", false, false, false, -1.0f, {
                                                       "+##############",
                                                       "#WWWWW###WWWWW#",
                                                       "#*@WWW###*@WWW#",
                                                       "#@@WWW###@@WWW#",
                                                       "#@@WWW###@@WWW#",
                                                       "#WWWWW###WWWWW#",
                                                       "#WWWWW###WWWWW#",
                                                   } },
    };
    for (const auto& c : cases)
    {
        // A fresh state for each case keeps the flags of one from reaching the next.
        auto st = state (0);
        st.strain = c.strain;
        st.happy = c.happy;
        st.blink = c.blink;
        st.gaze = c.gaze;
        EXPECT_EQ (paint (st, 68, 23, 83, 30), c.expected) << c.name;
    }
}

TEST_F (Mibbet2D, DrawsTheSpriteAsMergedRuns)
{
    canvas.begin (1);
    canvas.rect (0, 0, 320, 200, 0xFF000000);
    figure.draw (canvas, state (0.6f, 0.5f), 0, false);
    // The background rectangle is a command too, so it is taken off before the figure's own are
    // counted.
    const auto commands = canvas.cmds.size() - 1;
    canvas.full = true;
    // The drawing so far is a list of commands; the pixels read below come from replaying it into
    // the image.
    canvas.replay (canvas.end());

    // Every sprite pixel lands as a 2 x 2 block from (10, 21); empty ones leave the background.
    int opaque = 0, wrong = 0;
    for (int y = 0; y < Figure2D::spriteH; ++y)
        for (int x = 0; x < Figure2D::spriteW; ++x)
        {
            const auto colour = figure.sprite()[(size_t) (y * Figure2D::spriteW + x)];
            opaque += colour != 0 ? 1 : 0;
            // Two opposite corners stand for the 2 x 2 block, so a block shifted or sized wrongly
            // by one pixel shows. Sprite pixel (3, 4), for example, is read at (16, 29) and (17,
            // 30).
            for (const auto& [dx, dy] : { std::pair { 0, 0 }, { 1, 1 } })
                wrong += canvas.img.getPixelAt (10 + 2 * x + dx, 21 + 2 * y + dy).getARGB() != (colour != 0 ? colour : 0xFF000000) ? 1 : 0;
        }
    EXPECT_EQ (wrong, 0);
    // The limit asks for more than two opaque sprite pixels per rectangle on average; one
    // rectangle per pixel would fail it.
    EXPECT_LT (commands * 2, (size_t) opaque) << "equal neighbours share a rectangle";
}

TEST_F (Mibbet2D, ModeMovementsShiftGhostAndLightTheRows)
{
    // Left edge (device pixels at scale 1) and colours of sprite row y as drawn.
    const auto rowRects = [this] (int y) {
        // The pointers lead into canvas.cmds, so they must be used before the next draw refills
        // it. Rectangles are found by their top edge alone and keep the order of drawing, so
        // front() is the first one drawn in that row.
        std::vector<const pixel::Canvas::Cmd*> rects;
        for (const auto& c : canvas.cmds)
            if (c.type == pixel::Canvas::Cmd::Rect && c.y0 == 21 + 2 * y)
                rects.push_back (&c);
        return rects;
    };
    const auto draw = [this] (WideMode mode, double t, bool haasLeft = false) {
        // Full width is used throughout, and t is passed both in the state and as the argument, so
        // the pose and the mode's movement share one time.
        auto st = state (1);
        st.mode = mode;
        st.clock = (float) t;
        canvas.begin (1);
        figure.draw (canvas, st, t, haasLeft);
    };

    draw (WideMode::spread, 0);
    // The plain positions and colour are copied out as values here, because the draws that follow
    // replace the commands they come from.
    const auto plainLeft20 = rowRects (20).front()->x0, plainLeft40 = rowRects (40).front()->x0;
    const auto plainColour = rowRects (28).front()->colour;

    // CHORUS waves the rows: round(sin(0.35 y) * 2.6) sprite pixels at t = 0.
    draw (WideMode::chorus, 0);
    // Row 20 gives sin(7) * 2.6 = 1.7, rounded to 2, and row 40 gives sin(14) * 2.6 = 2.6, rounded
    // to 3; each sprite pixel is two device pixels.
    EXPECT_EQ (rowRects (20).front()->x0, plainLeft20 + 2 * 2);
    EXPECT_EQ (rowRects (40).front()->x0, plainLeft40 + 2 * 3);

    // PHASER at t = 2 puts the band on row 28 (b = 0.5): lightened by 55 %, rows far off untouched.
    draw (WideMode::phaser, 2);
    EXPECT_EQ (plainColour, 0xFF145A08u);
    // Each channel goes 55 % of the way to 255: 0x14 is 20, and 20 + 0.55 * 235 = 149, which is
    // 0x95. In the same way 0x5A becomes 0xB5 and 0x08 becomes 0x90.
    EXPECT_EQ (rowRects (28).front()->colour, 0xFF95B590u);
    EXPECT_EQ (rowRects (45).front()->colour, 0xFF145A08u);

    // DOUBLE draws a faded copy first, 7 sprite pixels to the right at a quarter turn.
    draw (WideMode::doubler, juce::MathConstants<double>::halfPi / 1.3);
    const auto rects = rowRects (20);
    // The ghost and the figure must both have rectangles in this row, as front() is read as the
    // ghost's and back() as the figure's.
    ASSERT_GT (rects.size(), 2u);
    // Only the alpha is compared: 0x47 is 71 of 255, about 28 %, while the figure itself stays
    // opaque.
    EXPECT_EQ (rects.front()->colour >> 24, 0x47u);
    EXPECT_EQ (rects.front()->x0, plainLeft20 + 2 * 7);
    EXPECT_EQ (rects.back()->colour >> 24, 0xFFu);

    // HAAS at full width shifts the copy 9 sprite pixels: the hand it carries past the
    // scene is cut at the scene's frame instead of painting over the bezel.
    for (const auto side : { HaasSide::right, HaasSide::left })
    {
        // Without the cut, the left hand's edge at column 3 would move to -6, which is device
        // pixel -2, and the right hand's at 147 would move to 156, which is 322. Both lie outside
        // 7 to 314, so each side tests one limit.
        draw (WideMode::haas, 0, side == HaasSide::left);
        for (const auto& c : canvas.cmds)
        {
            EXPECT_GE (c.x0, 7);
            EXPECT_LE (c.x1, 314);
        }
    }
}
