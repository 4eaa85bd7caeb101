/*
 * Sends wheel events straight to the screen and checks two results: the parameter's normalised
 * value, and the gesture begins, changes and ends that the host records. Consecutive notches on
 * one parameter form a burst that shares one host gesture, ended by idle time, by a notch on
 * another control or by the screen closing. The tests that step through several controls by value
 * call pause before the next one, so that each starts without an open burst.
 */
#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "screen/ControlId.h"

using namespace quillow;

namespace
{
constexpr float kNotch = 50.0f / 256.0f; // one notch of a wheel as the framework reports it on Linux

class ScreenWheel : public ScreenFixture
{
protected:
    ScreenWheel()
    {
        screen().renderNow();
        // Drops whatever the host recorded while the screen opened, so the tests see only what the
        // wheel causes.
        host.clear();
    }

    // One wheel event at a logical point: a notch of a stepped wheel, or a smooth scroll of `delta`.
    void wheel (juce::Point<float> at, float delta, bool shift = false, bool smooth = false)
    {
        // Value initialisation leaves the horizontal delta at zero and the reversed and inertial
        // flags off.
        juce::MouseWheelDetails w {};
        w.deltaY = delta;
        w.isSmooth = smooth;
        const juce::ModifierKeys mods (shift ? juce::ModifierKeys::shiftModifier : 0);
        screen().mouseWheelMove (pointerEvent (at, 1, mods), w);
    }

    // The sign of count gives the direction and its size the number of separate events; 0 sends
    // none.
    void notches (juce::Point<float> at, int count, bool shift = false)
    {
        for (int i = 0; i < std::abs (count); ++i)
            wheel (at, count > 0 ? kNotch : -kNotch, shift);
    }

    // Lets the wheel gesture run out, as the frame timer would.
    void pause() { screen().endIdleWheelGesture (ScreenClock::real() + 1); }

    float normalised (const char* id) const { return processor.apvts.getParameter (id)->getValue(); }
    void setNormalised (const char* id, float v) { processor.apvts.getParameter (id)->setValueNotifyingHost (v); }
};

struct Control
{
    const char* param;
    juce::Point<float> at; // a point inside its region
};

// The wide parameter is listed twice, since both its bar and the scene at 160, 80 move it.
const Control kControls[] = {
    { paramId::wide, { 140, 150 } },
    { paramId::tilt, { 140, 185 } },
    { paramId::monoBass, { 250, 150 } },
    { paramId::mix, { 250, 168 } },
    { paramId::out, { 250, 186 } },
    { paramId::wide, { 160, 80 } },
};
} // namespace

TEST_F (ScreenWheel, NotchesMoveByAHundredthOrAThousandthWithShiftAndClamp)
{
    for (const auto& c : kControls)
    {
        SCOPED_TRACE (juce::String (c.param) + " at " + c.at.toString());
        setNormalised (c.param, 0.3f);
        // Three notches of 0.01 take 0.3 to 0.33, and two shifted ones of 0.001 bring it back to
        // 0.328.
        notches (c.at, 3);
        EXPECT_NEAR (normalised (c.param), 0.33f, 1e-5f);
        notches (c.at, -2, true);
        EXPECT_NEAR (normalised (c.param), 0.328f, 1e-5f);

        // Unclamped, these would give 1.015 and -0.006. The ends are compared exactly, because
        // clamping must land on them.
        setNormalised (c.param, 0.995f);
        notches (c.at, 2);
        EXPECT_EQ (normalised (c.param), 1.0f);
        setNormalised (c.param, 0.004f);
        notches (c.at, -1);
        EXPECT_EQ (normalised (c.param), 0.0f);
        pause();
    }
}

TEST_F (ScreenWheel, SmoothScrollingMovesInProportion)
{
    const juce::Point<float> wideBar { 140, 150 };
    setNormalised (paramId::wide, 0.5f);
    // Four quarter notches add up to one step of 0.01; the 2.5 notches back then take 0.025 off
    // 0.51.
    for (int i = 0; i < 4; ++i)
        wheel (wideBar, kNotch / 4, false, true);
    EXPECT_NEAR (normalised (paramId::wide), 0.51f, 1e-5f);
    wheel (wideBar, -kNotch * 2.5f, false, true);
    EXPECT_NEAR (normalised (paramId::wide), 0.485f, 1e-5f);
}

TEST_F (ScreenWheel, TiltAndOutputStopAtTheirRestingPoint)
{
    // 0 dB lies 24 dB above the bottom of a 36 dB range, about 0.667 normalised.
    const auto zeroDb = 24.0f / 36.0f;
    struct Case
    {
        const char* param;
        juce::Point<float> at;
        float start;
        int notches;
        float expected;
    };
    // A step that would cross the resting point stops on it: 0.495 plus 0.01 gives 0.5, not 0.505.
    // A step that starts there moves on freely, to 0.51. In the last case two steps reach 0.005
    // below 0 dB and the third stops at it.
    for (const auto& c : { Case { paramId::tilt, { 140, 185 }, 0.495f, 1, 0.5f },
                           Case { paramId::tilt, { 140, 185 }, 0.5f, 1, 0.51f },
                           Case { paramId::tilt, { 140, 185 }, 0.5f, -3, 0.47f },
                           Case { paramId::tilt, { 140, 185 }, 0.52f, -2, 0.5f },
                           Case { paramId::out, { 250, 186 }, zeroDb + 0.2f / 36, -1, zeroDb },
                           Case { paramId::out, { 250, 186 }, zeroDb, 1, zeroDb + 0.01f },
                           Case { paramId::out, { 250, 186 }, zeroDb - 0.025f, 3, zeroDb } })
    {
        setNormalised (c.param, c.start);
        notches (c.at, c.notches);
        EXPECT_NEAR (normalised (c.param), c.expected, 1e-6f) << c.param << " from " << c.start;
        pause();
    }

    // Up and back lands exactly on flat and 0 dB.
    setNormalised (paramId::tilt, 0.5f);
    // Up to 0.57, down to 0.563 in fine steps, then to 0.503 after six full notches; the seventh
    // stops at 0.5 instead of passing to 0.493.
    notches ({ 140, 185 }, 7);
    notches ({ 140, 185 }, -7, true);
    notches ({ 140, 185 }, -7);
    EXPECT_EQ (normalised (paramId::tilt), 0.5f);
}

TEST_F (ScreenWheel, EachBurstIsOneHostGesture)
{
    const juce::Point<float> wideBar { 140, 150 }, scene { 160, 80 }, tiltBar { 140, 185 };
    constexpr double start = 1000.0;
    // With the clock held, all notches share one time and the idle limit is tested without
    // sleeping: 0.25 s later the burst is still open, 0.31 s later it ends.
    screen().holdTime (start);
    notches (wideBar, 3);
    notches (scene, 2); // the same parameter: the same burst
    EXPECT_EQ (host.begun, juce::StringArray (paramId::wide));
    EXPECT_TRUE (host.ended.isEmpty());
    EXPECT_EQ (host.changed.size(), 5);

    screen().endIdleWheelGesture (start + 0.25);
    EXPECT_TRUE (host.ended.isEmpty());
    screen().endIdleWheelGesture (start + 0.31);
    EXPECT_EQ (host.ended, juce::StringArray (paramId::wide));

    // Another control ends the running burst at once; the frame timer ends the last.
    host.clear();
    notches (wideBar, 1);
    notches (tiltBar, 1);
    EXPECT_EQ (host.begun, juce::StringArray ({ paramId::wide, paramId::tilt }));
    EXPECT_EQ (host.ended, juce::StringArray (paramId::wide));
    screen().tick(); // too early: the burst goes on
    EXPECT_EQ (host.ended.size(), 1);
    screen().holdTime (start + 0.32);
    screen().tick();
    EXPECT_EQ (host.ended, juce::StringArray ({ paramId::wide, paramId::tilt }));

    // A notch at an end changes nothing and opens no gesture.
    host.clear();
    setNormalised (paramId::mix, 1.0f);
    // Setting the value can itself reach the host's record, so that is cleared again before the
    // notches.
    host.clear();
    notches ({ 250, 168 }, 2);
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_TRUE (host.changed.isEmpty());
}

TEST_F (ScreenWheel, ActsOnlyOverABarOrTheSceneAndNotDuringAPress)
{
    for (const auto at : { juce::Point<float> { 60, 149.5f }, juce::Point<float> { 40, 187 },
                           juce::Point<float> { 290, 12 }, juce::Point<float> { 2, 2 } })
        notches (at, 3);
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_TRUE (host.changed.isEmpty());

    // A press on WIDE holds its own gesture; the wheel waits for the release.
    press (140, 150);
    // Read after the press, since the press itself may move the value.
    const auto pressed = processor.apvts.getParameter (paramId::wide)->getValue();
    notches ({ 140, 150 }, 3);
    EXPECT_EQ (processor.apvts.getParameter (paramId::wide)->getValue(), pressed);
    release (140, 150);

    screen().sharedState().settingsOpen = true;
    screen().renderNow();
    // Removes the gesture left by the press, so that anything recorded below comes from the wheel.
    host.clear();
    for (const auto& c : kControls)
        notches (c.at, 3);
    EXPECT_TRUE (host.begun.isEmpty());
    EXPECT_TRUE (host.changed.isEmpty());
}

TEST_F (ScreenWheel, ClosingTheScreenEndsARunningBurst)
{
    notches ({ 140, 150 }, 2);
    // No pause or tick comes first, so the end must come from destroying the screen; otherwise the
    // host would be left with an open gesture.
    screenPtr.reset();
    EXPECT_EQ (host.ended, juce::StringArray (paramId::wide));
}
