#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "model/UiKeys.h"
#include "model/UndoHistory.h"
#include "support/MessageLoop.h"

#include <functional>
#include <thread>

using namespace quillow;

namespace
{
constexpr float kNotch = 50.0f / 256.0f;

// Everything an undo step puts back: every parameter, exactly, and the preset's name and slot.
struct Sound
{
    std::vector<float> values;
    juce::String preset;
    bool slotB = false;

    bool operator== (const Sound& other) const { return values == other.values && preset == other.preset && slotB == other.slotB; }
};

std::ostream& operator<< (std::ostream& os, const Sound& s)
{
    for (const auto v : s.values)
        os << v << " ";
    return os << s.preset << (s.slotB ? " B" : " A");
}

class ScreenUndo : public ScreenFixture
{
protected:
    ScreenUndo()
    {
        presetFolder().createDirectory();
        screen().renderNow();
        host.clear();
    }

    Sound sound() const
    {
        Sound s;
        for (auto* p : processor.getParameters())
            s.values.push_back (p->getValue());
        s.preset = processor.uiTree.getProperty (uiKey::preset, "DEFAULT").toString();
        s.slotB = processor.uiTree.getProperty (uiKey::ab, false);
        return s;
    }

    static float trackX (float barX, float v) { return barX + 4 + 106 * v; }

    void dragBar (float barX, float y, float from, float to)
    {
        press (trackX (barX, from), y);
        drag (trackX (barX, (from + to) / 2), y);
        drag (trackX (barX, to), y);
        release (trackX (barX, to), y);
    }

    void wheelBurst (juce::Point<float> at, int notches)
    {
        juce::MouseWheelDetails w {};
        w.deltaY = kNotch;
        for (int i = 0; i < notches; ++i)
            screen().mouseWheelMove (pointerEvent (at), w);
        screen().endIdleWheelGesture (ScreenClock::real() + 1);
    }
};

struct Action
{
    const char* what;
    const char* step; // as the message line names it
    std::function<void()> act;
};
} // namespace

// One action of each kind, done through the screen's own mouse events, one
// after another; each is one step, undone back to the sound before it and
// redone to the sound after it, exactly, with one grouped host gesture each.
TEST_F (ScreenUndo, EveryActionIsOneStepUndoneAndRedoneExactly)
{
    const std::vector<Action> actions {
        { "WIDE drag", "WIDE", [this] { dragBar (83, 156, 0.2f, 0.8f); } },
        { "TILT wheel burst", "TILT", [this] { wheelBurst ({ 140, 185 }, 3); } },
        { "mode click", "MODE", [this] { click (60, 149.5f); } },
        { "CHORUS again", "CHORUS", [this] { click (60, 149.5f); } },
        { "MONO SAFE click", "MONO SAFE", [this] { click (43, 187); } },
        { "mascot drag", "WIDE", [this] { press (200, 80); drag (230, 80); release (230, 80); } },
        { "next preset", "PRESET", [this] { click (210, 12); } },
        { "switch to B", "A/B", [this] { click (255, 12); } },
        { "MIX drag in B", "MIX", [this] { dragBar (200, 168, 0.9f, 0.3f); } },
        { "back to A", "A/B", [this] { click (241, 12); } },
        { "OUTPUT drag", "OUTPUT", [this] { dragBar (200, 186, 0.5f, 0.9f); } },
        { "OUTPUT reset", "OUTPUT", [this] { click (trackX (200, 0.2f), 186); press (trackX (200, 0.2f), 186, 2); release (trackX (200, 0.2f), 186, 2); } },
        { "SAFE on the settings page", "SAFE", [this] { click (297, 12); screen().renderNow(); click (280, 104); click (297, 12); } },
    };

    std::vector<Sound> sounds { sound() };
    for (const auto& a : actions)
    {
        a.act();
        screen().renderNow();
        EXPECT_NE (sound(), sounds.back()) << a.what << " changed nothing";
        sounds.push_back (sound());
    }

    // The double-click's first click is a step of its own.
    const auto stepsOf = [] (const Action& a) { return juce::String (a.what) == "OUTPUT reset" ? 2 : 1; };
    auto at = sounds.size() - 1;
    for (auto a = actions.rbegin(); a != actions.rend(); ++a, --at)
    {
        SCOPED_TRACE (a->what);
        for (int i = 0; i < stepsOf (*a); ++i)
        {
            host.clear();
            EXPECT_TRUE (undo());
            EXPECT_EQ (shownMessage(), juce::String ("UNDO ") + a->step);
            EXPECT_EQ (host.begun, host.ended);
        }
        EXPECT_EQ (sound(), sounds[at - 1]);
    }
    EXPECT_TRUE (undo());
    EXPECT_EQ (shownMessage(), "NOTHING TO UNDO");

    for (const auto& a : actions)
    {
        SCOPED_TRACE (a.what);
        for (int i = 0; i < stepsOf (a); ++i)
        {
            EXPECT_TRUE (redo());
            EXPECT_EQ (shownMessage(), juce::String ("REDO ") + a.step);
        }
        EXPECT_EQ (sound(), sounds[++at]);
    }
    EXPECT_TRUE (key ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (shownMessage(), "NOTHING TO REDO");
}

TEST_F (ScreenUndo, ANewStepAfterUndoDropsWhatCouldBeRedone)
{
    const auto monoSafe = plain (paramId::monoSafe);
    dragBar (83, 156, 0.2f, 0.8f);
    undo();
    click (43, 187);
    redo();
    EXPECT_EQ (shownMessage(), "NOTHING TO REDO");
    EXPECT_EQ (plain (paramId::monoSafe), 1.0f - monoSafe);
    EXPECT_NEAR (plain (paramId::wide), 0.5f, 1e-6f);
}

TEST_F (ScreenUndo, TheHistoryOutlivesTheEditor)
{
    const auto before = sound();
    dragBar (83, 156, 0.2f, 0.8f);
    const auto after = sound();

    screenPtr.reset();
    screen().renderNow();
    undo();
    EXPECT_EQ (sound(), before);

    screenPtr.reset();
    redo();
    EXPECT_EQ (sound(), after);
}

// The host's automation, its program changes, a restored project and LISTEN
// are none of the user's steps, and undo leaves what the host set alone.
TEST_F (ScreenUndo, WhatTheHostDoesIsNoStep)
{
    setPlain (paramId::tilt, 0.4f);
    processor.setCurrentProgram (3);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    click (16, 133);
    undo();
    EXPECT_EQ (shownMessage(), "NOTHING TO UNDO");

    // Automation while the user drags another control stays too.
    const auto wideBefore = plain (paramId::wide);
    press (trackX (83, 0.2f), 156);
    setPlain (paramId::tilt, -0.6f);
    drag (trackX (83, 0.7f), 156);
    release (trackX (83, 0.7f), 156);
    click (43, 187);
    undo();
    undo();
    EXPECT_EQ (shownMessage(), "UNDO WIDE");
    EXPECT_EQ (plain (paramId::wide), wideBefore);
    EXPECT_FLOAT_EQ (plain (paramId::tilt), -0.6f);
}

TEST_F (ScreenUndo, TheLastHundredStepsAreKept)
{
    const auto monoSafe = plain (paramId::monoSafe);
    for (int i = 0; i < UndoHistory::depth + 20; ++i)
        click (43, 187);

    for (int i = 0; i < UndoHistory::depth; ++i)
    {
        undo();
        ASSERT_EQ (shownMessage(), "UNDO MONO SAFE") << i;
    }
    undo();
    EXPECT_EQ (shownMessage(), "NOTHING TO UNDO");
    // 120 toggles back by 100 leaves 20 done: as at first.
    EXPECT_EQ (plain (paramId::monoSafe), monoSafe);
}

// Undo while a drag still holds its gesture would fight the pointer.
TEST_F (ScreenUndo, NothingIsUndoneInTheMiddleOfADrag)
{
    click (43, 187);
    const auto monoSafe = plain (paramId::monoSafe);
    press (trackX (83, 0.2f), 156);
    drag (trackX (83, 0.6f), 156);
    undo();
    EXPECT_EQ (plain (paramId::monoSafe), monoSafe);
    release (trackX (83, 0.6f), 156);
    undo();
    EXPECT_EQ (shownMessage(), "UNDO WIDE");
}

// Steps taken before a project was restored would undo into the project
// before it: a restore, on the message thread or another, starts afresh, a
// drag still held across it included.
TEST_F (ScreenUndo, ARestoredProjectStartsANewHistory)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    for (const bool fromAnotherThread : { false, true })
    {
        dragBar (83, 156, 0.2f, 0.8f);
        press (trackX (83, 0.3f), 156);
        drag (trackX (83, 0.6f), 156);
        const auto restore = [&] { processor.setStateInformation (state.getData(), (int) state.getSize()); };
        if (fromAnotherThread)
        {
            std::thread (restore).join();
            testsupport::runMessageLoopUntil ([&] { return ! processor.undoHistory().canUndo(); });
        }
        else
        {
            restore();
        }
        release (trackX (83, 0.6f), 156);
        const auto wide = plain (paramId::wide);
        undo();
        EXPECT_EQ (shownMessage(), "NOTHING TO UNDO") << fromAnotherThread;
        EXPECT_EQ (plain (paramId::wide), wide) << fromAnotherThread;
    }
}
