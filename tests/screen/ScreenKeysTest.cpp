/*
 * Presses keys on the screen and checks where the mark goes, what the keys do to the marked
 * control and which keys are declined. key() returns whether the screen used the press; false
 * leaves it for the parent. Edits are followed through host.begun and host.ended, and an arrow's
 * gesture stays open until releaseKeys(). One test puts the screen in a desktop window instead, to
 * follow real key delivery from the window down to the screen and back up to its parent.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "model/UiKeys.h"
#include "render/Palettes.h"
#include "screen/ControlId.h"
#include "screen/Help.h"
#include "support/MessageLoop.h"

using namespace quillow;
using Key = juce::KeyPress;

namespace
{
const auto kShift = juce::ModifierKeys::shiftModifier;

class ScreenKeys : public ScreenFixture
{
protected:
    // Drawing comes first so that there are controls to tab through, and the log is cleared last
    // so that each test starts with an empty one.
    ScreenKeys()
    {
        screen().renderNow();
        host.clear();
    }

    // Tabs from no mark to the control, as many times as it takes.
    void tabTo (int id)
    {
        // The panel has 16 stops, so 40 presses cover more than two rounds. An ID that is never
        // reached fails the assertion below instead of looping for ever.
        for (int i = 0; i < 40 && screen().markedControl() != id; ++i)
            key (Key::tabKey);
        ASSERT_EQ (screen().markedControl(), id);
    }

    std::vector<int> tabs (int count, juce::ModifierKeys mods = {})
    {
        std::vector<int> marks;
        for (int i = 0; i < count; ++i)
        {
            key (Key::tabKey, mods);
            marks.push_back (screen().markedControl());
        }
        return marks;
    }

    // These two work on the 0 to 1 range the host sees, while plain() gives the parameter's own
    // units.
    float normalised (const char* id) const { return processor.apvts.getParameter (id)->getValue(); }
    void setNormalised (const char* id, float v) { processor.apvts.getParameter (id)->setValueNotifyingHost (v); }
};
} // namespace

TEST_F (ScreenKeys, TabGoesThroughTheControlsInReadingOrderAndShiftTabBack)
{
    using namespace controlId;
    // The modes share one stop, the chosen mode; the arrow keys move between them.
    const std::vector<int> panel { previousPreset, presetName, nextPreset, save, slotA, slotB, help, settings, listen,
                                   mode ((int) WideMode::spread), monoSafe, wideBar, tiltBar, lowPassBar, mixBar, outputBar };
    // Two rounds prove the wrap: press 17 must land on previousPreset again, with no unmarked step
    // between.
    auto twice = panel;
    twice.insert (twice.end(), panel.begin(), panel.end());
    EXPECT_EQ (tabs ((int) twice.size()), twice);

    // The two rounds ended on outputBar, so the first step back is mixBar.
    const std::vector<int> back { mixBar, lowPassBar, tiltBar };
    EXPECT_EQ (tabs (3, kShift), back);

    // With the settings page open only its rows and the two buttons above it.
    click (297, 12);
    // The click has also taken the mark away, so the next Tab starts at the head of the page's
    // list instead of going on from TILT.
    screen().renderNow();
    const std::vector<int> page { help, settings, row (0), row (1), row (2), row (3), row (4), row (5), row (6), version };
    EXPECT_EQ (tabs ((int) page.size()), page);
}

// The mark is in the palette's highlight colour, drawn only once a key moved
// it there; a mouse press takes it away, and with it what the keys act on.
TEST_F (ScreenKeys, TheMarkShowsAfterAKeyAndGoesWithAMousePress)
{
    renderAtScale (2);
    // The WIDE panel begins at x 83, so this samples the mark just outside its frame.
    const auto leftOfWide = [this] { return pixelAt (81.5f, 150); };
    const auto without = leftOfWide();
    const auto highlight = kPal[0].colour[14];
    // If the spot already had the highlight colour, the check after tabbing would prove nothing.
    ASSERT_NE (without, highlight);

    tabTo (controlId::wideBar);
    screen().renderNow();
    EXPECT_EQ (leftOfWide(), highlight);

    click (160, 80);
    screen().renderNow();
    EXPECT_EQ (leftOfWide(), without);
    EXPECT_EQ (screen().markedControl(), controlId::none);
    // With nothing marked, the arrows and Space have no target and are declined.
    EXPECT_FALSE (key (Key::upKey));
    EXPECT_FALSE (key (Key::spaceKey, {}, ' '));
}

TEST_F (ScreenKeys, KeysMoveAndResetTheMarkedBar)
{
    struct Case
    {
        const char* name;
        int code;
        juce::ModifierKeys mods;
        // In the 0 to 1 range: an arrow steps 0.01, or 0.1 with Shift, Home and End go to the
        // limits, and Delete and Backspace restore the default, 0.5 for WIDE.
        float expected; // from 0.3
    };
    const Case cases[] = {
        { "Up", Key::upKey, {}, 0.31f },
        { "Right", Key::rightKey, {}, 0.31f },
        { "Down", Key::downKey, {}, 0.29f },
        { "Left", Key::leftKey, {}, 0.29f },
        { "Shift Up", Key::upKey, kShift, 0.4f },
        { "Shift Left", Key::leftKey, kShift, 0.2f },
        { "Home", Key::homeKey, {}, 0.0f },
        { "End", Key::endKey, {}, 1.0f },
        { "Delete", Key::deleteKey, {}, 0.5f },
        { "Backspace", Key::backspaceKey, {}, 0.5f },
    };

    tabTo (controlId::wideBar);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setNormalised (paramId::wide, 0.3f);
        // Cleared after the value is set, so that the log holds only what the key itself causes.
        host.clear();
        EXPECT_TRUE (key (c.code, c.mods));
        releaseKeys();
        EXPECT_NEAR (normalised (paramId::wide), c.expected, 1e-6f);
        // Equality with a one-entry list also rules out a second gesture for the same key.
        EXPECT_EQ (host.begun, juce::StringArray (paramId::wide));
        EXPECT_EQ (host.ended, juce::StringArray (paramId::wide));
    }

    // A step that passes TILT's centre stops there, as the wheel's does.
    tabTo (controlId::tiltBar);
    // 0.45 plus the Shift step of 0.1 would be 0.55, beyond the centre, so the value must be
    // exactly 0.5.
    setNormalised (paramId::tilt, 0.45f);
    key (Key::upKey, kShift);
    EXPECT_EQ (normalised (paramId::tilt), 0.5f);
}

// An arrow held down repeats, and the whole hold is one gesture and one step.
TEST_F (ScreenKeys, AHeldArrowIsOneStep)
{
    tabTo (controlId::mixBar);
    const auto before = normalised (paramId::mix);
    // Presses with no release between them stand for the keyboard's auto-repeat.
    for (int i = 0; i < 5; ++i)
        key (Key::leftKey);
    // The gesture must still be open here; closing it at each repeat would split the hold into
    // five undo steps.
    EXPECT_EQ (host.ended.size(), 0);
    releaseKeys();
    EXPECT_NEAR (normalised (paramId::mix), before - 0.05f, 1e-6f);
    EXPECT_EQ (host.begun, juce::StringArray (paramId::mix));
    EXPECT_EQ (host.ended, juce::StringArray (paramId::mix));

    // A single undo takes back all five steps of 0.01.
    undo();
    EXPECT_EQ (normalised (paramId::mix), before);
    EXPECT_EQ (shownMessage(), "UNDO MIX");
}

TEST_F (ScreenKeys, ArrowsStepTheModesAndSpaceOrEnterPress)
{
    tabTo (controlId::mode ((int) WideMode::spread));
    const auto mode = [this] { return (int) plain (paramId::wideMode); };
    // Up steps forward like Right, and Left steps back. The mark has to follow the chosen mode, or
    // the next arrow would start from the wrong button.
    for (const auto& [code, expected] : { std::pair { Key::rightKey, WideMode::haas }, { Key::upKey, WideMode::doubler }, { Key::leftKey, WideMode::haas } })
    {
        EXPECT_TRUE (key (code));
        screen().renderNow();
        EXPECT_EQ (mode(), (int) expected);
        EXPECT_EQ (screen().markedControl(), controlId::mode ((int) expected));
    }

    // Pressing the chosen mode again does what a click does: HAAS changes side.
    const auto side = plain (paramId::haasSide);
    // The mark is still on HAAS after the loop, so Space presses the mode that is already chosen.
    EXPECT_TRUE (key (Key::spaceKey, {}, ' '));
    EXPECT_NE (plain (paramId::haasSide), side);

    tabTo (controlId::monoSafe);
    const auto monoSafe = plain (paramId::monoSafe);
    EXPECT_TRUE (key (Key::returnKey));
    // The switch is 0 or 1, so 1 minus the old value is the other position; Space then turns it
    // back.
    EXPECT_EQ (plain (paramId::monoSafe), 1.0f - monoSafe);
    EXPECT_TRUE (key (Key::spaceKey, {}, ' '));
    EXPECT_EQ (plain (paramId::monoSafe), monoSafe);

    // A bar is no button: Space stays the host's.
    tabTo (controlId::wideBar);
    EXPECT_FALSE (key (Key::spaceKey, {}, ' '));
}

TEST_F (ScreenKeys, PageKeysChooseThePresetsAndEscapeCloses)
{
    // Until a preset is chosen the property may be missing, which reads as DEFAULT.
    const auto preset = [this] { return processor.uiTree.getProperty (uiKey::preset, "DEFAULT").toString(); };
    EXPECT_TRUE (key (Key::pageDownKey));
    EXPECT_NE (preset(), "DEFAULT");
    EXPECT_TRUE (key (Key::pageUpKey));
    EXPECT_EQ (preset(), "DEFAULT");

    // With nothing open to close, Escape is declined and stays available to the parent.
    EXPECT_FALSE (key (Key::escapeKey));
    click (297, 12);
    screen().renderNow();
    EXPECT_TRUE (key (Key::escapeKey));
    EXPECT_FALSE (screen().sharedState().settingsOpen);

    // A help bubble, closed until the pointer rests on another control.
    processor.uiTree.setProperty (uiKey::help, true, nullptr);
    screen().renderNow();
    auto& state = screen().sharedState();
    // Hovering is set directly and dated two seconds back, so the bubble is due at once without a
    // wait.
    state.hoverId = controlId::wideBar;
    state.hoverSince = screen().now() - 2;
    // The bubble must be due first, or the check after Escape would pass without Escape doing
    // anything.
    ASSERT_TRUE (helpBubbleDue (state, screen().clickRegions(), screen().now()));
    EXPECT_TRUE (key (Key::escapeKey));
    // Asking for a time 100 seconds on shows that Escape closes the bubble for this control and
    // does not merely restart its delay.
    EXPECT_FALSE (helpBubbleDue (state, screen().clickRegions(), screen().now() + 100));
    EXPECT_FALSE (key (Key::escapeKey));
    // This point is on another control, where the delay starts afresh, hence the two seconds added
    // below.
    move (250, 150);
    EXPECT_TRUE (helpBubbleDue (state, screen().clickRegions(), screen().now() + 2));
}

// The framework offers a key the screen does not use to its parents, and a
// plug-in's window passes it on to the host from there.
TEST_F (ScreenKeys, UnusedKeysGoOnToTheParent)
{
    // It accepts whatever reaches it, so handleKeyPress returns true whether screen or parent took
    // the key. Only heard tells the two apart.
    struct Parent : juce::Component
    {
        bool keyPressed (const juce::KeyPress& k) override
        {
            heard.push_back (k);
            return true;
        }
        std::vector<juce::KeyPress> heard;
    } parent;

    parent.setSize (1000, 625);
    parent.addAndMakeVisible (screen());
    screen().setBounds (parent.getLocalBounds());
    parent.addToDesktop (0);
    parent.setVisible (true);
    // Focus can arrive some time after the window is shown, so it is asked for again until the
    // screen has it.
    ASSERT_TRUE (testsupport::runMessageLoopUntil ([this] {
        screen().grabKeyboardFocus();
        return screen().hasKeyboardFocus (false);
    }));
    auto* peer = parent.getPeer();

    const Key space (Key::spaceKey, {}, ' '), letter ('q', {}, 'q'), save ('s', juce::ModifierKeys::commandModifier, 0);
    // Nothing is marked yet, so even Space and Up are unused here and must reach the parent.
    for (const auto& k : { space, letter, save, Key (Key::upKey), Key (Key::F5Key) })
        EXPECT_TRUE (peer->handleKeyPress (k));
    ASSERT_EQ (parent.heard.size(), 5u);
    EXPECT_EQ (parent.heard[0], space);
    EXPECT_EQ (parent.heard[2], save);

    // Keys the screen uses stop there.
    peer->handleKeyPress (Key ('z', juce::ModifierKeys::commandModifier, 0));
    // The first Tab marks previousPreset and the second presetName, so the mark proves that the
    // screen received both.
    peer->handleKeyPress (Key (Key::tabKey));
    peer->handleKeyPress (Key (Key::tabKey));
    EXPECT_EQ (screen().markedControl(), controlId::presetName);
    EXPECT_EQ (parent.heard.size(), 5u);

    // The screen belongs to the fixture and outlives this local parent, so it is taken out first.
    parent.removeChildComponent (&screen());
}

// What a user reads in the bubbles: each control names the keys that work it.
TEST_F (ScreenKeys, TheHelpBubblesNameTheKeys)
{
    const std::pair<const char*, const char*> cases[] = {
        { "help", "Tab" },
        { "help", "Space" },
        { "help", "Ctrl+Z" },
        { "help", "Ctrl+Y" },
        { "help", "Esc" },
        { "set", "Esc" },
        { "preset", "Page Up" },
        { "wide", "Arrow keys" },
        { "wide", "Delete" },
        { "tilt", "Arrow keys" },
        { "mb", "Home" },
        { "mix", "Delete" },
        { "out", "Shift" },
    };
    // Joining the lines with spaces lets a name such as "Page Up" match even when it is broken
    // across two lines.
    for (const auto& [helpKey, keyName] : cases)
        EXPECT_TRUE (helpText (helpKey).joinIntoString (" ").contains (keyName)) << helpKey << " names no " << keyName;
}
