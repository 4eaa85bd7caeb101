#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "screen/ControlId.h"

using namespace quillow;

namespace
{
class ScreenFineDrag : public ScreenFixture
{
protected:
    ScreenFineDrag()
    {
        screen().renderNow();
        host.clear();
    }

    float wide() const { return processor.apvts.getParameter (paramId::wide)->getValue(); }

    static constexpr auto shift = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
    static constexpr float track = 106; // inner track of a bar, logical pixels
};
} // namespace

TEST_F (ScreenFineDrag, ShiftSlowsABarDragTenfoldWithoutAJump)
{
    // WIDE's inner track runs from x 87 to 193.
    press (87 + 0.2f * track, 150);
    drag (87 + 0.4f * track, 150);
    EXPECT_NEAR (wide(), 0.4f, 1e-4f);

    drag (87 + 0.4f * track, 150, 1, shift);
    EXPECT_NEAR (wide(), 0.4f, 1e-4f);
    drag (87 + 0.9f * track, 150, 1, shift);
    EXPECT_NEAR (wide(), 0.45f, 1e-4f);

    // Letting go of Shift keeps the value and goes on at full speed from there.
    drag (87 + 0.9f * track, 150);
    EXPECT_NEAR (wide(), 0.45f, 1e-4f);
    drag (87 + 0.7f * track, 150);
    EXPECT_NEAR (wide(), 0.25f, 1e-4f);
    release (87 + 0.7f * track, 150);

    EXPECT_EQ (host.begun, juce::StringArray (paramId::wide));
    EXPECT_EQ (host.ended, juce::StringArray (paramId::wide));
}

TEST_F (ScreenFineDrag, ShiftPastTheEndMovesBackAtOnce)
{
    press (87 + 0.5f * track, 150);
    drag (400, 150);
    EXPECT_EQ (wide(), 1.0f);
    drag (400, 150, 1, shift);
    drag (400 - 0.3f * track, 150, 1, shift);
    EXPECT_NEAR (wide(), 0.97f, 1e-4f);
    release (400 - 0.3f * track, 150);
}

TEST_F (ScreenFineDrag, ShiftSlowsTheSceneAndKeepsTheSnaps)
{
    // The scene: a full sweep is 120 pixels, so 60 pixels with Shift move WIDE by 0.05.
    processor.apvts.getParameter (paramId::wide)->setValueNotifyingHost (0.5f);
    press (200, 80);
    drag (200, 80, 1, shift);
    drag (260, 80, 1, shift);
    EXPECT_NEAR (wide(), 0.55f, 1e-4f);
    release (260, 80);

    // TILT lands on flat inside its snap zone at fine speed too.
    press (83 + 4 + 0.4f * track, 185);
    drag (83 + 4 + 0.4f * track, 185, 1, shift);
    drag (83 + 4 + 1.385f * track, 185, 1, shift);
    EXPECT_EQ (processor.apvts.getParameter (paramId::tilt)->getValue(), 0.5f);
    release (83 + 4 + 1.385f * track, 185);
}
