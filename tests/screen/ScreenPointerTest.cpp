/*
 * Drives the plug-in's screen with simulated mouse events, given in the logical pixels of a layout
 * 320 wide, and checks the parameters, the screen's shared state and the gestures the host
 * recorded. The fixture builds the screen first and then empties the host's record, so a test sees
 * what its own events cause. Tests that loop over cases reset the record or the state again where
 * one round could colour the next. The coordinates are fixed points of the layout, so moving a
 * control on the screen means changing them here too.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "model/UiKeys.h"
#include "screen/ControlId.h"

#include <map>
#include <set>

using namespace quillow;

namespace
{
class ScreenPointer : public ScreenFixture
{
protected:
    ScreenPointer()
    {
        // The screen is built before the record is cleared, so whatever building it reports to the
        // host cannot be counted as the result of a click.
        screen();
        host.clear();
    }

    // Gives the value in the host's 0 to 1 scale, not in dB or Hz. The id must name an existing
    // parameter, because getParameter returns null for an unknown one and the result is used
    // unchecked.
    float normalised (const char* id) const { return processor.apvts.getParameter (id)->getValue(); }

    // One press, drag and release as a host sees it.
    void expectOneGesture (const char* id)
    {
        // Comparing with a one-element list demands exactly one begin and one end, both for this
        // parameter. The list of changes is left out, since a drag may report many of them within
        // a single gesture.
        EXPECT_EQ (host.begun, juce::StringArray (id));
        EXPECT_EQ (host.ended, juce::StringArray (id));
    }

    void expectNothingHeard()
    {
        EXPECT_TRUE (host.begun.isEmpty()) << host.begun.joinIntoString (",");
        EXPECT_TRUE (host.changed.isEmpty()) << host.changed.joinIntoString (",");
    }

    // The inner track of a bar drawn at x with width 114 runs from x + 4 to x + 110.
    static float trackX (float barX, float v) { return barX + 4 + 106 * v; }
};

struct BarCase
{
    int id;
    const char* param;
    float x, y; // a point inside the bar
};

// Here x goes into trackX as the bar's left edge, while y is used as it stands. The five bars form
// two columns, at 83 and 200, so a change of y alone can lead from one bar to another.
const BarCase kBars[] = {
    { controlId::wideBar, paramId::wide, 83, 150 },
    { controlId::tiltBar, paramId::tilt, 83, 185 },
    { controlId::lowPassBar, paramId::monoBass, 200, 150 },
    { controlId::mixBar, paramId::mix, 200, 168 },
    { controlId::outputBar, paramId::out, 200, 186 },
};
} // namespace

TEST_F (ScreenPointer, DraggingABarFollowsThePointerAndClampsAsOneGesture)
{
    for (const auto& bar : kBars)
    {
        SCOPED_TRACE (bar.param);
        host.clear();

        // For the bar at 83 the value 0.2 lies at 83 + 4 + 106 * 0.2 = 108.2. The press alone must
        // already set the value, before any drag event arrives.
        press (trackX (bar.x, 0.2f), bar.y);
        EXPECT_EQ (screen().sharedState().dragId, bar.id);
        EXPECT_NEAR (normalised (bar.param), 0.2f, 1e-4f);

        // The pointer leaves the bar 30 pixels downwards, yet the value still follows x: the bar
        // caught by the press keeps the drag wherever the pointer goes.
        drag (trackX (bar.x, 0.9f), bar.y + 30);
        EXPECT_NEAR (normalised (bar.param), 0.9f, 1e-4f);
        // Far outside the track the value clamps. For the bar at 83, x = -50 would give (-50 - 87)
        // / 106, about -1.3, and x = 400 would give about 2.95; they must read 0 and 1.
        drag (-50, bar.y);
        EXPECT_FLOAT_EQ (normalised (bar.param), 0);
        drag (400, bar.y);
        EXPECT_FLOAT_EQ (normalised (bar.param), 1);

        // Releasing over another control ends the drag and nothing else.
        release (60, 150);
        expectOneGesture (bar.param);
        EXPECT_EQ (screen().sharedState().dragId, 0);
        // A click at the point of release would select the chorus mode, so a mode still at spread
        // shows that the release did not act as a click there.
        EXPECT_EQ ((int) plain (paramId::wideMode), (int) WideMode::spread);
    }
}

TEST_F (ScreenPointer, TiltAndOutputSnapToTheirCentre)
{
    struct Case
    {
        const char* param;
        float barX, y, v, expected;
    };
    // The output range spans 36 dB with 0 dB lying 24 dB above its lower end, so the centre to
    // snap to is at about 0.667 and not at 0.5. One dB is 1/36 of the track.
    const auto zeroDb = 24.0f / 36.0f;
    // Cases come in threes: just above the centre, just below it, and far enough away to be left
    // alone. TILT snaps at a distance of 0.015 but not at 0.03; output snaps at a quarter of a dB
    // but not at half a dB.
    for (const auto& c : { Case { paramId::tilt, 83, 185, 0.515f, 0.5f },
                           Case { paramId::tilt, 83, 185, 0.485f, 0.5f },
                           Case { paramId::tilt, 83, 185, 0.53f, 0.53f },
                           Case { paramId::out, 200, 186, zeroDb + 0.25f / 36, zeroDb },
                           Case { paramId::out, 200, 186, zeroDb - 0.25f / 36, zeroDb },
                           Case { paramId::out, 200, 186, zeroDb + 0.5f / 36, zeroDb + 0.5f / 36 } })
    {
        press (trackX (c.barX, c.v), c.y);
        release (trackX (c.barX, c.v), c.y);
        EXPECT_NEAR (normalised (c.param), c.expected, 1e-5f) << c.param << " at " << c.v;
    }
}

TEST_F (ScreenPointer, DoubleClickOnABarResetsItAndIgnoresTheFollowingMove)
{
    for (const auto& bar : kBars)
    {
        SCOPED_TRACE (bar.param);
        // Moves the bar to 0.95, away from its default, so that the reset has something to change.
        // The record is emptied afterwards, which leaves the gesture of the double-click alone in
        // it.
        click (trackX (bar.x, 0.95f), bar.y);
        host.clear();

        // The last argument is the click count. The reset happens on the second press itself and
        // not on its release, as the next check shows.
        press (trackX (bar.x, 0.95f), bar.y, 2);
        auto* p = processor.apvts.getParameter (bar.param);
        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
        // The button is still down after the reset, so an ordinary drag to 0.1 would overwrite the
        // default at once. The single entry expected in host.changed proves that this move sent
        // nothing.
        drag (trackX (bar.x, 0.1f), bar.y, 2);
        release (trackX (bar.x, 0.1f), bar.y, 2);

        EXPECT_FLOAT_EQ (p->getValue(), p->getDefaultValue());
        expectOneGesture (bar.param);
        EXPECT_EQ (host.changed, juce::StringArray (bar.param));
    }
}

TEST_F (ScreenPointer, MascotDragWidensAwayFromTheCentre)
{
    struct Case
    {
        float pressX, moveBy, expected;
    };
    // A move of 120 pixels covers the whole width range, and x = 160 divides the sides. From 0.5,
    // a press at 200 moved by 30 gives 0.5 + 30 / 120 = 0.75, and moved by -30 gives 0.25. On the
    // left the sign flips, and x = 160 itself counts as right. The last case would reach 3.0 and
    // clamps to 1.
    for (const auto& c : { Case { 200, 30, 0.75f }, Case { 200, -30, 0.25f }, Case { 160, 60, 1.0f },
                           Case { 159, -30, 0.75f }, Case { 100, 30, 0.25f }, Case { 100, -300, 1.0f } })
    {
        setPlain (paramId::wide, 0.5f);
        host.clear();
        press (c.pressX, 80);
        EXPECT_FLOAT_EQ (plain (paramId::wide), 0.5f) << "a press alone keeps the width";
        // The pointer also moves 40 pixels down, which must not affect the width.
        drag (c.pressX + c.moveBy, 120);
        release (c.pressX + c.moveBy, 120);

        EXPECT_NEAR (plain (paramId::wide), c.expected, 1e-5f) << c.pressX << " by " << c.moveBy;
        expectOneGesture (paramId::wide);
        EXPECT_FALSE (screen().sharedState().reaction.has_value()) << "a drag is no click";
    }
}

TEST_F (ScreenPointer, MascotClickReactsUnlessThePressMovedMoreThanTwoPixels)
{
    // The screen is 1000 pixels wide: one component pixel is 0.32 logical pixels.
    const auto pixel = 320.0f / 1000.0f;
    // The limit between click and drag counts component pixels. Three of them are just 0.96
    // logical pixels, so a limit applied to logical pixels would still call the second case a
    // click.
    for (const auto& [pixels, reacts] : { std::pair { 2, true }, std::pair { 3, false } })
    {
        // Without this reset, the reaction from the first case would still be there in the second,
        // which expects none.
        screen().sharedState().reaction.reset();
        setPlain (paramId::wide, 0.5f);
        press (200, 80);
        // Small moves are not swallowed while the click is undecided: two pixels shift the width
        // by 2 * 0.32 / 120, about 0.0053, and the release still counts as a click.
        drag (200 + (float) pixels * pixel, 80);
        EXPECT_NEAR (plain (paramId::wide), 0.5f + (float) pixels * pixel / 120, 1e-5f) << "WIDE follows";
        release (200 + (float) pixels * pixel, 80);
        EXPECT_EQ (screen().sharedState().reaction.has_value(), reacts) << pixels;
    }
}

TEST_F (ScreenPointer, ReactionsComeFromTheTableAndNeverRepeat)
{
    // Maps each text to whether the mascot looks happy with it. A reaction added to the screen
    // must be added here as well, or the lookup below stops the test.
    const std::map<juce::String, bool> table { { "WIDE!", true }, { "HOP!", true }, { "!?", false }, { "BOING", true }, { "L <-> R", true } };
    juce::String previous;
    std::set<juce::String> seen;
    for (int i = 0; i < 60; ++i)
    {
        click (200, 80);
        ASSERT_TRUE (screen().sharedState().reaction.has_value());
        const auto& r = *screen().sharedState().reaction;
        ASSERT_EQ (table.count (r.text), 1u) << r.text;
        EXPECT_EQ (r.happy, table.at (r.text));
        EXPECT_NE (r.text, previous);
        previous = r.text;
        seen.insert (r.text);
    }
    // Each text in the set was found in the table, so equal sizes mean that all of them came up.
    // Sixty clicks leave ample room for that.
    EXPECT_EQ (seen.size(), table.size());
}

TEST_F (ScreenPointer, PopupMenuClicksDoNothing)
{
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // On macOS JUCE treats a left click with ctrl held as a pop-up click, just like the right
    // button, so both forms go through the same points.
    const auto control = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    for (const auto mods : { right, control })
        for (const auto& [x, y] : { std::pair { 120.0f, 150.0f }, std::pair { 200.0f, 80.0f }, std::pair { 60.0f, 150.0f },
                                    std::pair { 40.0f, 187.0f }, std::pair { 296.0f, 12.0f } })
        {
            press (x, y, 1, mods);
            EXPECT_FALSE (screen().sharedState().pointerDown);
            EXPECT_EQ (screen().sharedState().dragId, 0);
            release (x, y, 1, mods);
        }

    // Ctrl let go before the button: the release still belongs to the pop-up press.
    for (const auto& [x, y] : { std::pair { 40.0f, 187.0f }, std::pair { 296.0f, 12.0f }, std::pair { 200.0f, 80.0f } })
    {
        // The release carries no modifiers and looks like that of a plain left click. The screen
        // therefore has to remember from the press that this click is to be ignored.
        press (x, y, 1, control);
        release (x, y);
    }
    expectNothingHeard();
    EXPECT_FALSE (screen().sharedState().settingsOpen);
    EXPECT_FALSE (screen().sharedState().reaction.has_value());
}

TEST_F (ScreenPointer, MultiClicksActOnceOnTogglesAndOnEveryClickElsewhere)
{
    // Sends the two clicks with counts 1 and 2, as a real double-click arrives. A control can tell
    // the second from a fresh single click by its count alone.
    const auto doubleClick = [this] (float x, float y) {
        click (x, y, 1);
        click (x, y, 2);
    };

    // A toggle that obeyed both clicks would end where it began, so the page being open shows that
    // just one of them acted.
    doubleClick (296, 12);
    EXPECT_TRUE (screen().sharedState().settingsOpen);
    // Closes the page directly, so that the clicks that follow meet the main screen's controls.
    screen().sharedState().settingsOpen = false;

    doubleClick (271, 12);
    EXPECT_TRUE ((bool) processor.uiTree[uiKey::help]);

    doubleClick (40, 187);
    EXPECT_FLOAT_EQ (plain (paramId::monoSafe), 0);

    setPlain (paramId::wideMode, (float) WideMode::chorus);
    doubleClick (60, 149);
    EXPECT_EQ ((int) plain (paramId::chorusType), (int) ChorusType::two);

    // The settings page's rows: row r is centred on y = 41.5 + 11 r, its arrows at x = 217 and 279.
    click (296, 12);
    screen().renderNow();
    // y = 85.5 is row 4, as 41.5 + 11 * 4 = 85.5. With two options a double step would return to
    // the start, so this row acts once; the rows with more options below take both clicks.
    doubleClick (100, 85.5); // frame rate: two options
    EXPECT_EQ (screen().displaySettings().get (uiKey::fps), "60");

    doubleClick (279, 52.5); // pixels: four options
    EXPECT_EQ (screen().displaySettings().get (uiKey::pixels), "1");

    // Two steps back among three options end where one step forward would. Had the second click
    // been dropped, the value would stop on the remaining option.
    doubleClick (217, 63.5); // CRT: three options, OFF before the clicks
    EXPECT_EQ (screen().displaySettings().get (uiKey::crt), "STRONG");
}

TEST_F (ScreenPointer, CyclingAStoredValueOutsideTheOptionsStartsFromTheDefault)
{
    processor.uiTree.setProperty (uiKey::head, "hd", nullptr);
    // The stored "hd" matches no option, since the options are in capitals, and so counts as the
    // default HD. One step forward gives PIXEL and one step back wraps to SCOPE. Taking a failed
    // search's -1 as the position would make the forward step land on HD instead.
    screen().displaySettings().cycle (3, +1);
    EXPECT_EQ (screen().displaySettings().get (uiKey::head), "PIXEL");

    processor.uiTree.setProperty (uiKey::head, "hd", nullptr);
    screen().displaySettings().cycle (3, -1);
    EXPECT_EQ (screen().displaySettings().get (uiKey::head), "SCOPE");

    screen().displaySettings().cycle (3, +1);
    EXPECT_EQ (screen().displaySettings().get (uiKey::head), "HD") << "wraps at the end";
}

TEST_F (ScreenPointer, TheControlUnderTheReleaseActs)
{
    // At 320 x 200 one logical pixel is one component pixel: three pixels are not yet a drag.
    screen().setSize (320, 200);
    // On the fixture's usual screen, 1000 pixels wide, the same three logical pixels would be 3 /
    // 0.32, over nine component pixels, and count as a drag. That is why the screen is shrunk
    // before the press.
    press (41.5f, 149);
    release (44.5f, 149);
    EXPECT_EQ ((int) plain (paramId::wideMode), (int) WideMode::chorus);
}

TEST_F (ScreenPointer, ChorusAndHaasCycleWhenClickedAgain)
{
    click (60, 149);
    EXPECT_EQ ((int) plain (paramId::wideMode), (int) WideMode::chorus);
    EXPECT_EQ ((int) plain (paramId::chorusType), (int) ChorusType::one) << "choosing keeps the type";
    EXPECT_FALSE (screen().sharedState().message.has_value());

    for (const auto* expected : { "CHORUS II", "CHORUS I+II", "CHORUS I" })
    {
        click (60, 149);
        ASSERT_TRUE (screen().sharedState().message.has_value());
        EXPECT_EQ (screen().sharedState().message->text, expected);
    }

    click (40, 171);
    EXPECT_EQ ((int) plain (paramId::wideMode), (int) WideMode::haas);
    // Only this second click changes the side. It starts at right, so the first step is to the
    // left.
    click (40, 171);
    EXPECT_EQ ((int) plain (paramId::haasSide), (int) HaasSide::left);
    EXPECT_EQ (screen().sharedState().message->text, "HAAS DELAY LEFT");
    click (40, 171);
    EXPECT_EQ ((int) plain (paramId::haasSide), (int) HaasSide::right);
    EXPECT_EQ (screen().sharedState().message->text, "HAAS DELAY RIGHT");

    host.clear();
    click (25, 160); // PHASER, chosen twice: the second click changes nothing
    click (25, 160);
    EXPECT_EQ (host.changed, juce::StringArray (paramId::wideMode));
    EXPECT_EQ (host.begun, juce::StringArray (paramId::wideMode));
}

TEST_F (ScreenPointer, HoverTracksTheControlAndSetsItsCursor)
{
    using juce::MouseCursor;
    struct Case
    {
        float x, y;
        int id;
        MouseCursor::StandardCursorType cursor;
    };
    // Neighbouring cases name different controls, so each move must restart hoverSince. The
    // positions are sent through the scaled screen and must come back in logical pixels, hence the
    // small tolerance.
    for (const auto& c : { Case { 200, 80, controlId::scene, MouseCursor::LeftRightResizeCursor },
                           Case { 120, 150, controlId::wideBar, MouseCursor::PointingHandCursor },
                           Case { 145, 12, controlId::previousPreset, MouseCursor::PointingHandCursor },
                           Case { 178, 12, controlId::presetName, MouseCursor::PointingHandCursor },
                           Case { 1, 1, controlId::none, MouseCursor::NormalCursor } })
    {
        const auto before = ScreenClock::real();
        move (c.x, c.y);
        EXPECT_EQ (screen().sharedState().hoverId, c.id);
        EXPECT_GE (screen().sharedState().hoverSince, before);
        EXPECT_NEAR (screen().sharedState().pointerPos.x, c.x, 1e-3f);
        EXPECT_NEAR (screen().sharedState().pointerPos.y, c.y, 1e-3f);
        EXPECT_TRUE (screen().getMouseCursor() == MouseCursor (c.cursor)) << c.id;
    }

    // The pointer still rests on no control after the last case, so moving to (2, 2) is no change
    // of control and must leave the start time alone.
    const auto since = screen().sharedState().hoverSince;
    move (2, 2);
    EXPECT_EQ (screen().sharedState().hoverSince, since) << "same control, same time";

    // The button is held while the pointer leaves. The exit must clear the pressed state as well,
    // and the stored position becomes (-1, -1) whatever the event itself says.
    press (120, 150);
    screen().mouseExit (pointerEvent ({ -5, -5 }));
    EXPECT_EQ (screen().sharedState().pointerPos, juce::Point<float> (-1, -1));
    EXPECT_EQ (screen().sharedState().hoverId, 0);
    EXPECT_FALSE (screen().sharedState().pointerDown);
}

TEST_F (ScreenPointer, TheVersionRowOpensOnlyTheMakersPage)
{
    juce::StringArray opened;
    // Swaps the opener for one that records addresses, so the test can inspect them and no browser
    // starts.
    screen().openPagesWith ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    click (296, 12); // the settings page, with the version row at y = 129 to 139
    screen().renderNow();

    move (100, 134);
    EXPECT_TRUE (screen().getMouseCursor() == juce::MouseCursor (juce::MouseCursor::NormalCursor));
    click (100, 134);
    EXPECT_TRUE (opened.isEmpty()) << "no newer version known";

    storeOnComputer ("updateVersion", "9.0.0");
    // The newer version is stored first and the screen is then rebuilt, so the new one starts with
    // it on record. The recording opener belonged to the old screen and has to be set again, and
    // the settings page opened again.
    screenPtr.reset();
    screen().openPagesWith ([&opened] (const juce::URL& page) { opened.add (page.toString (false)); });
    click (296, 12);
    screen().renderNow();
    move (100, 134);
    EXPECT_TRUE (screen().getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    click (100, 134);
    EXPECT_EQ (opened, juce::StringArray (QUILLOW_PRODUCT_URL));
}

TEST (ScreenMakerPage, OnlyAddressesUnderTheSitePrefixCount)
{
    const juce::String site (QUILLOW_SITE_PREFIX);
    EXPECT_TRUE (ControlActions::isMakerPage (site + "plugins/quillow/"));
    // Cuts the bare host name out of the prefix: the text between "://" and the next slash. The
    // addresses below are built from it, so they stay close to the real one if the prefix changes.
    const auto host = site.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    // Each address misses the prefix in its own way: no text, another scheme, a longer host name
    // that merely starts with the right one, the right name in the path of another host, and a
    // local file. Looking for the host name somewhere in the text would accept three of them.
    for (const auto& address : { juce::String(), "http://" + host + "/plugins/quillow/",
                                 "https://" + host + ".example.net/plugins/quillow/",
                                 "https://example.net/" + host + "/", juce::String ("file:///etc/passwd") })
        EXPECT_FALSE (ControlActions::isMakerPage (address)) << address;
}
