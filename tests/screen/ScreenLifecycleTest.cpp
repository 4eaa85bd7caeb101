/*
 * Checks what the screen holds as soon as it is built, and that destroying it during a drag ends
 * the gesture that drag had open.
 */
#include "ScreenFixture.h"

#include "screen/input/DragTargets.h"

using namespace quillow;

namespace
{
struct GestureLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended)++; }
    int begun = 0, ended = 0;
};

using ScreenLifecycle = ScreenFixture;
} // namespace

TEST_F (ScreenLifecycle, StartsShowingTheCurrentWidthWithAPicture)
{
    // Set before the screen is built, so 0.8 must show from the start rather than be approached.
    setPlain ("wide", 0.8f);
    EXPECT_FLOAT_EQ (screen().sceneView().mascotMotion().shownWide, 0.8f);
    EXPECT_EQ (screen().frameCanvas().img.getWidth(), 960);
    EXPECT_FALSE (screen().clickRegions().empty());
}

TEST_F (ScreenLifecycle, ClosingDuringADragEndsItsGesture)
{
    struct Case
    {
        int dragId;
        const char* param;
        int ended;
    };
    // Id 40 is a mode button, not a bar, so closing must end no gesture on WIDE.
    for (const auto& c : { Case { 12, "tilt", 1 }, Case { 9, "wide", 1 }, Case { 40, "wide", 0 } })
    {
        GestureLog log;
        auto* p = processor.apvts.getParameter (c.param);
        p->addListener (&log);
        // As a press on the control leaves it: its gesture open.
        if (const auto* param = dragTarget::paramOf (c.dragId))
            screen().parameterModel().beginGesture (param);
        screen().sharedState().dragId = c.dragId;
        // The listener is still attached here, so an end sent during destruction is counted.
        screenPtr.reset();
        p->removeListener (&log);
        EXPECT_EQ (log.ended, c.ended) << c.dragId;
    }
}
