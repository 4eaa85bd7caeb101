/*
 * Checks how the plugin window holds its 16:10 shape, first through StableConstrainer alone with a
 * table of drags, then through whole editors made on the fixture's processor. The editor tests
 * follow the width in uiTree's "w" from opening to resizing, the placing of the screen inside a
 * window of another shape, and fixSize, which corrects a size the host imposed but stops insisting
 * after repeated refusals.
 */
#include "plugin/PluginEditor.h"
#include "ScreenFixture.h"

using namespace quillow;

namespace
{
// Holds the proposed bounds, those before the change, and the edges being dragged; with no edge
// set, the host chose the size.
struct Drag
{
    const char* name;
    juce::Rectangle<int> bounds, previous;
    bool top, left, bottom, right;
    juce::Rectangle<int> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of raw bytes.
void PrintTo (const Drag& d, std::ostream* os) { *os << d.name; }

class EditorConstrainer : public testing::TestWithParam<Drag>
{
};
} // namespace

TEST_P (EditorConstrainer, KeepsSixteenByTenWithinTheWidthLimits)
{
    QuillowEditor::StableConstrainer constrainer;
    constrainer.setFixedAspectRatio (1.6);
    // Both limits are themselves 1.6 to 1, so clamping to either keeps the ratio.
    constrainer.setSizeLimits (576, 360, 1680, 1050);

    const auto& d = GetParam();
    // checkBounds changes the rectangle in place, so it works on a copy of the parameter.
    auto bounds = d.bounds;
    constrainer.checkBounds (bounds, d.previous, {}, d.top, d.left, d.bottom, d.right);
    EXPECT_EQ (bounds, d.expected);
}

// For the top edge, 300 * 1.6 = 480 is under the minimum, so the size becomes 576 x 360 and the
// fixed bottom at 600 puts y at 240. When the host changes both sides, the width decides: 1000 /
// 1.6 = 625. In the last row 580 / 1.6 = 362.5 goes to the even 362.
INSTANTIATE_TEST_SUITE_P (
    Table, EditorConstrainer,
    testing::Values (
        Drag { "bottom edge decides the width", { 0, 0, 960, 500 }, { 0, 0, 960, 600 }, false, false, true, false, { 0, 0, 800, 500 } },
        Drag { "top edge keeps the bottom in place", { 0, 300, 960, 300 }, { 0, 0, 960, 600 }, true, false, false, false, { 0, 240, 576, 360 } },
        Drag { "right edge", { 10, 20, 1000, 600 }, { 10, 20, 960, 600 }, false, false, false, true, { 10, 20, 1000, 625 } },
        Drag { "left edge keeps the right in place", { 500, 0, 100, 62 }, { 0, 0, 600, 375 }, false, true, false, false, { 24, 0, 576, 360 } },
        Drag { "corner clamps to the maximum", { 0, 0, 3000, 100 }, { 0, 0, 960, 600 }, false, false, true, true, { 0, 0, 1680, 1050 } },
        Drag { "host sets a new width", { 0, 0, 1000, 900 }, { 0, 0, 960, 600 }, false, false, false, false, { 0, 0, 1000, 625 } },
        Drag { "host sets only the height", { 0, 0, 960, 700 }, { 0, 0, 960, 600 }, false, false, false, false, { 0, 0, 1120, 700 } },
        Drag { "host height off by one", { 0, 0, 960, 601 }, { 0, 0, 960, 600 }, false, false, false, false, { 0, 0, 960, 600 } },
        Drag { "halfway height rounds to even", { 0, 0, 580, 400 }, { 0, 0, 960, 600 }, false, false, false, true, { 0, 0, 580, 362 } }));

using EditorSizing = ScreenFixture;

TEST_F (EditorSizing, OpensAtTheStoredWidthWithinLimitsWithoutWritingIt)
{
    struct Case
    {
        juce::var stored;
        int w, h;
    };
    for (const auto& c : { Case { {}, 960, 600 }, Case { 5000, 1680, 1050 }, Case { 100, 576, 360 } })
    {
        // A void value stands for a missing property, which also reads back as void in the last
        // check.
        if (c.stored.isVoid())
            processor.uiTree.removeProperty ("w", nullptr);
        else
            processor.uiTree.setProperty ("w", c.stored, nullptr);

        const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_EQ (editor->getWidth(), c.w);
        EXPECT_EQ (editor->getHeight(), c.h);
        EXPECT_EQ (processor.uiTree["w"], c.stored);
    }
}

TEST_F (EditorSizing, FitsTheScreenTopLeftAndStoresOnlyWidthsWithinLimits)
{
    QuillowEditor editor (processor);
    auto* screenComponent = editor.getChildComponent (0);
    ASSERT_NE (screenComponent, nullptr);
    EXPECT_EQ (screenComponent->getBounds(), juce::Rectangle<int> (0, 0, 960, 600));

    // 1000 / 1.6 = 625, so the screen leaves the lower 275 rows of the window free.
    editor.setSize (1000, 900);
    EXPECT_EQ (screenComponent->getBounds(), juce::Rectangle<int> (0, 0, 1000, 625));
    EXPECT_EQ ((int) processor.uiTree["w"], 1000);

    editor.setSize (1000, 500);
    EXPECT_EQ (screenComponent->getBounds(), juce::Rectangle<int> (0, 0, 800, 500));

    // 500 * 1.6 = 800 is one short of the window, and the screen must still fill the full 801.
    editor.setSize (801, 500);
    EXPECT_EQ (screenComponent->getBounds(), juce::Rectangle<int> (0, 0, 801, 500));
    EXPECT_EQ ((int) processor.uiTree["w"], 801);

    // 2000 is above the 1680 limit, so the stored width stays at 801.
    editor.setSize (2000, 1250);
    EXPECT_EQ ((int) processor.uiTree["w"], 801);
}

TEST_F (EditorSizing, CorrectsAHostImposedSize)
{
    QuillowEditor editor (processor);
    editor.setSize (1000, 900);
    editor.fixSize();
    EXPECT_EQ (editor.getBounds().getWidth(), 1000);
    EXPECT_EQ (editor.getBounds().getHeight(), 625);

    // Already right: nothing to do.
    editor.fixSize();
    EXPECT_EQ (editor.getHeight(), 625);
}

TEST_F (EditorSizing, GivesUpOnAHostThatKeepsForcingTheSameSize)
{
    QuillowEditor editor (processor);
    int corrections = 0;
    for (int attempt = 0; attempt < 6; ++attempt)
    {
        // Each round plays a host that undoes the correction. Three of the six calls to fixSize
        // may change the size, and the last must leave the host's 900 alone.
        editor.setSize (1000, 900);
        editor.fixSize();
        if (editor.getWidth() != 1000 || editor.getHeight() != 900)
            ++corrections;
    }
    EXPECT_EQ (corrections, 3);
    EXPECT_EQ (editor.getHeight(), 900);
}
