/*
 * Checks how often the screen draws. pacing::frameInterval turns a Pace into seconds per frame,
 * pacing::frameDue decides whether a frame falls due at a given time, and Screen::currentPace
 * gathers the Pace from the live state. The first two are tested from tables without a screen; the
 * last needs the fixture. Output level comes in through link.publish, whose time stamp decides
 * whether it still counts.
 */
#include "ScreenFixture.h"

#include <functional>

using namespace quillow;

namespace
{
struct PaceCase
{
    const char* name;
    pacing::Pace pace;
    // Held as a rate for readability; the test compares its inverse, so 20 stands for an interval
    // of 0.05 seconds.
    double framesPerSecond;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo (const PaceCase& c, std::ostream* os) { *os << c.name; }

// Four bools in a row are easy to swap; the order is eco, fps60, active, animating.
pacing::Pace pace (bool eco, bool fps60, bool active, bool animating, float level)
{
    pacing::Pace p;
    p.eco = eco;
    p.fps60 = fps60;
    p.active = active;
    p.animating = animating;
    p.level = level;
    return p;
}

class ScreenPacing : public testing::TestWithParam<PaceCase>
{
};
} // namespace

TEST_P (ScreenPacing, ChoosesTheFrameInterval)
{
    EXPECT_DOUBLE_EQ (pacing::frameInterval (GetParam().pace), 1.0 / GetParam().framesPerSecond);
}

// At rest the rate is 20, or 15 once the level is above 0.003. Pointer activity or animation
// raises it to 30, or to 60 with fps60. Eco ignores fps60 and animation: it stays at 15 and goes
// to 30 only for the pointer.
INSTANTIATE_TEST_SUITE_P (
    Table, ScreenPacing,
    testing::Values (PaceCase { "idle in silence", pace (false, false, false, false, 0.0f), 20 },
                     PaceCase { "idle at the audible threshold", pace (false, false, false, false, 0.003f), 20 },
                     PaceCase { "idle with audio", pace (false, true, false, false, 0.2f), 15 },
                     PaceCase { "pointer active", pace (false, false, true, false, 0.0f), 30 },
                     PaceCase { "pointer active at 60", pace (false, true, true, false, 0.5f), 60 },
                     PaceCase { "animating", pace (false, false, false, true, 0.0f), 30 },
                     PaceCase { "animating at 60", pace (false, true, false, true, 0.0f), 60 },
                     PaceCase { "eco idle", pace (true, true, false, false, 0.0f), 15 },
                     PaceCase { "eco animating", pace (true, true, false, true, 0.5f), 15 },
                     PaceCase { "eco active", pace (true, true, true, true, 0.0f), 30 }));

TEST (ScreenFrameGrid, FramesKeepToTheGridAndStartAnewAfterAPause)
{
    struct Case
    {
        const char* name;
        // A lastFrame of -1 means none was drawn yet, and a due of -1 means no frame now.
        // Otherwise due is the frame's place on the grid, which can differ from now.
        double lastFrame, now, due;
    };
    constexpr double interval = 0.05;
    // With a step of 0.05 from 7.0, the time 7.048 is close enough to count as 7.05, but 7.046 is
    // not. At 7.09 the frame still counts as 7.05, so the next falls at 7.10 and lateness does not
    // add up. At 7.11 more than two steps have passed and the grid restarts there.
    const Case cases[] = {
        { "first frame", -1, 7.0, 7.0 },
        { "on time", 7.0, 7.05, 7.05 },
        { "2 ms early", 7.0, 7.048, 7.05 },
        { "4 ms early", 7.0, 7.046, -1 },
        { "late, the grid kept", 7.0, 7.09, 7.05 },
        { "after a pause", 7.0, 7.11, 7.11 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (pacing::frameDue (c.lastFrame, interval, c.now), c.due, 1e-12) << c.name;
}

using ScreenLevel = ScreenFixture;

TEST_F (ScreenLevel, OutputPeakCountsOnlyWhileAudioFlows)
{
    // Built first: building it on a busy machine can take longer than the staleness limit.
    auto& s = screen();
    link.publish (0.5f, 1.0f, juce::Time::getMillisecondCounter());
    EXPECT_EQ (s.outputLevel(), 0.5f);

    // Stamped half a second ago, the same peak is stale and reads as silence.
    link.publish (0.5f, 1.0f, juce::Time::getMillisecondCounter() - 500);
    EXPECT_EQ (s.outputLevel(), 0.0f);
}

using ScreenPace = ScreenFixture;

TEST_F (ScreenPace, FrameRateFollowsWhatTheScreenIsDoing)
{
    struct Case
    {
        const char* name;
        std::function<void (Screen&, double)> setup;
        double framesPerSecond;
    };
    const std::vector<Case> cases {
        { "resting in silence", [] (Screen&, double) {}, 20 },
        { "resting with audio", [this] (Screen&, double) {
             link.publish (0.1f, 1.0f, juce::Time::getMillisecondCounter());
         },
          15 },
        { "audio stopped long ago", [this] (Screen&, double) {
             link.publish (0.1f, 1.0f, juce::Time::getMillisecondCounter() - 1000);
         },
          20 },
        { "pointer just moved", [] (Screen& s, double now) { s.sharedState().lastPointerActivity = now - 0.1; }, 30 },
        { "pointer moved a while ago", [] (Screen& s, double now) { s.sharedState().lastPointerActivity = now - 0.5; }, 20 },
        { "pointer just moved at 60", [this] (Screen& s, double now) {
             processor.uiTree.setProperty ("fps", "60", nullptr);
             s.sharedState().lastPointerActivity = now - 0.1;
         },
          60 },
        { "dragging", [] (Screen& s, double) { s.sharedState().dragId = 12; }, 30 },
        { "message showing", [] (Screen& s, double now) { s.sharedState().message = Message { "HI", now + 1 }; }, 30 },
        { "message over", [] (Screen& s, double now) { s.sharedState().message = Message { "HI", now - 1 }; }, 20 },
        { "mascot reacting", [] (Screen& s, double now) { s.sharedState().reaction = Reaction { "HOP!", true, now }; }, 30 },
        { "width catching up", [this] (Screen&, double) { setPlain ("wide", 0.9f); }, 30 },
        { "width catching up under the settings page", [this] (Screen& s, double) {
             // The width is changed on a screen built at 0.5, so the picture lags behind, but
             // under the settings page that does not count as animation.
             setPlain ("wide", 0.9f);
             s.sharedState().settingsOpen = true;
         },
          20 },
        { "eco resting", [this] (Screen&, double) { processor.uiTree.setProperty ("eco", "ON", nullptr); }, 15 },
        { "eco with pointer at 60", [this] (Screen& s, double now) {
             processor.uiTree.setProperty ("eco", "ON", nullptr);
             processor.uiTree.setProperty ("fps", "60", nullptr);
             s.sharedState().lastPointerActivity = now;
         },
          30 },
    };

    for (const auto& c : cases)
    {
        // Undoes what the previous case left. The level is stamped 0 and so is stale, and WIDE
        // goes back to 0.5 before the screen is dropped, so the next one is built with nothing to
        // catch up.
        processor.uiTree.removeProperty ("eco", nullptr);
        processor.uiTree.removeProperty ("fps", nullptr);
        link.publish (0.0f, 1.0f, 0);
        setPlain ("wide", 0.5f);
        screenPtr.reset();

        // One time serves both setup and currentPace, so an offset such as 0.1 s stays exact
        // however long building takes. screen() is built before setup runs, so a level published
        // there is still fresh.
        const auto now = ScreenClock::real();
        c.setup (screen(), now);
        EXPECT_DOUBLE_EQ (pacing::frameInterval (screen().currentPace (now)), 1.0 / c.framesPerSecond) << c.name;
    }
}
