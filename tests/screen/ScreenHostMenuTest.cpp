/*
 * Sends right-clicks and Control-clicks into the editor's own screen and checks which parameter's
 * menu the host is asked to show, and where. FakeHost hands out a Menu whose showNativeMenu writes
 * the parameter ID and position into FakeHost::shown, and the tests read that list. The tests
 * render before they click, because drawing lays down the regions a click is matched against. The
 * fixture's host log, the shared state and the parameter state show whether a click had side
 * effects.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "plugin/PluginEditor.h"

using namespace quillow;

namespace
{
// A host that offers a parameter menu and records what it was asked for.
struct FakeHost : juce::AudioProcessorEditorHostContext
{
    struct Menu : juce::HostProvidedContextMenu
    {
        Menu (FakeHost& h, juce::String id) : host (h),
                                              paramId (std::move (id)) {}
        juce::PopupMenu getEquivalentPopupMenu() const override { return {}; }
        void showNativeMenu (juce::Point<int> pos) const override { host.shown.push_back ({ paramId, pos }); }

        // A reference, because the menu writes its record into the host that made it and so must
        // not outlive it.
        FakeHost& host;
        juce::String paramId;
    };

    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* p) const override
    {
        // Only a ranged parameter has an ID to record. Another kind, or null, is recorded as "?",
        // which matches no expected ID.
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (p);
        // The interface makes this method const, yet the menu has to add to shown, hence the cast.
        return std::make_unique<Menu> (const_cast<FakeHost&> (*this), ranged != nullptr ? ranged->getParameterID() : "?");
    }

    std::vector<std::pair<juce::String, juce::Point<int>>> shown;
};

class ScreenHostMenu : public ScreenFixture
{
protected:
    // The editor's own screen, sized like the fixture's.
    Screen& editorScreen()
    {
        // This is a different object from the fixture's screen(). Throwing fails the test when no
        // child is a Screen, since there is no reference to return.
        for (auto* child : editor.getChildren())
            if (auto* s = dynamic_cast<Screen*> (child))
                return *s;
        throw std::logic_error ("the editor has no screen");
    }

    void rightClick (Screen& s, juce::Point<float> logicalPos, juce::ModifierKeys mods)
    {
        // Test points are in the 320 by 200 logical picture and are scaled to the component: at
        // 960 by 600, (140, 150) becomes (420, 450).
        const juce::Point<float> pos { logicalPos.x * (float) s.getWidth() / 320, logicalPos.y * (float) s.getHeight() / 200 };
        // The press position equals the current one, with one click and no drag, so the event
        // reads as a single click without movement.
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0, 0, 0, 0,
                                   &s, &s, juce::Time::getCurrentTime(), pos, juce::Time::getCurrentTime(), 1, false };
        s.mouseDown (e);
        s.mouseUp (e);
    }

    QuillowEditor editor { processor };
    FakeHost fakeHost;
};

const auto kRightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
// The left button with Control held must ask for the menu just as the right button does.
const auto kControlClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
} // namespace

TEST_F (ScreenHostMenu, ShowsTheHostsMenuForTheControlsParameterAtThePointer)
{
    editor.setHostContext (&fakeHost);
    auto& s = editorScreen();
    s.renderNow();
    host.clear();

    struct Case
    {
        juce::Point<float> at;
        const char* param;
        juce::ModifierKeys mods;
    };
    // The last point lies in the picture above the bars, which stands for the same parameter as
    // the WIDE bar.
    for (const auto& c : { Case { { 140, 150 }, paramId::wide, kRightButton }, Case { { 140, 185 }, paramId::tilt, kControlClick },
                           Case { { 250, 150 }, paramId::monoBass, kRightButton }, Case { { 250, 168 }, paramId::mix, kRightButton },
                           Case { { 250, 186 }, paramId::out, kControlClick }, Case { { 160, 80 }, paramId::wide, kRightButton } })
    {
        // Cleared for each case, so a size of 1 means this click asked exactly once.
        fakeHost.shown.clear();
        rightClick (s, c.at, c.mods);
        ASSERT_EQ (fakeHost.shown.size(), 1u) << c.param;
        EXPECT_EQ (fakeHost.shown[0].first, c.param);
        // The host gets the position in the editor's coordinates, rounded to whole pixels, not in
        // the screen's.
        const auto expected = editor.getLocalPoint (&s, juce::Point<float> (c.at.x * (float) s.getWidth() / 320,
                                                                            c.at.y * (float) s.getHeight() / 200))
                                  .roundToInt();
        EXPECT_EQ (fakeHost.shown[0].second, expected) << c.param;
    }

    // Asking for the menu changes nothing of its own.
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_TRUE (host.changed.isEmpty());
    EXPECT_FALSE (s.sharedState().pointerDown);
    EXPECT_EQ (s.sharedState().dragId, 0);
}

TEST_F (ScreenHostMenu, NoMenuElsewhereOrUnderTheSettingsPage)
{
    editor.setHostContext (&fakeHost);
    auto& s = editorScreen();
    s.renderNow();
    // These points are on a mode button, the button below the modes and the settings button:
    // clickable, but with no menu.
    for (const auto at : { juce::Point<float> { 60, 149.5f }, juce::Point<float> { 40, 187 }, juce::Point<float> { 290, 12 } })
        rightClick (s, at, kRightButton);
    EXPECT_TRUE (fakeHost.shown.empty());

    // The flag alone leaves the old click regions in place; the render replaces them with the
    // page's. The two points below gave a menu for WIDE while the page was closed.
    s.sharedState().settingsOpen = true;
    s.renderNow();
    rightClick (s, { 140, 150 }, kRightButton);
    rightClick (s, { 160, 80 }, kRightButton);
    EXPECT_TRUE (fakeHost.shown.empty());
}

TEST_F (ScreenHostMenu, WithoutAHostMenuARightClickChangesNothing)
{
    auto& s = editorScreen();
    s.renderNow();
    host.clear();
    // Comparing the whole state as text catches a change to any parameter, not just those under
    // the three points.
    const auto before = processor.apvts.copyState().toXmlString();
    for (const auto at : { juce::Point<float> { 140, 150 }, juce::Point<float> { 160, 80 }, juce::Point<float> { 60, 149.5f } })
        rightClick (s, at, kRightButton);

    EXPECT_EQ (processor.apvts.copyState().toXmlString(), before);
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_FALSE (s.sharedState().pointerDown);
    EXPECT_EQ (s.sharedState().dragId, 0);
    EXPECT_FALSE (s.sharedState().reaction.has_value());
}
