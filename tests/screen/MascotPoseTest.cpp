/*
 * Pins the mascot's geometry as numbers, without drawing: a MascotState goes into MascotPose::of,
 * and the arm angle, arm length and hand positions that come out are compared with worked values.
 * ghostOffset is tested apart, from a state and the Haas side. Angles are in radians and y grows
 * downwards, so a negative angle lifts the hand.
 */
#include "model/ParameterIds.h"
#include "screen/Mascot.h"

#include <gtest/gtest.h>

using namespace quillow;

namespace
{
MascotState state (float width, float tilt = 0, WideMode mode = WideMode::spread, float clock = 0)
{
    MascotState st;
    st.width = width;
    st.tilt = tilt;
    st.mode = mode;
    st.clock = clock;
    return st;
}
} // namespace

TEST (MascotPose, ArmsHangAtZeroAndSpreadAtFullWidth)
{
    const auto closed = MascotPose::of (state (0));
    EXPECT_FLOAT_EQ (closed.angle, 1.25f);
    EXPECT_FLOAT_EQ (closed.length, 7);
    // The hands rest against the body's sides (body edge at 75 -/+ 9.5).
    EXPECT_NEAR (closed.leftHand().x, 64.8f, 0.05f);
    EXPECT_NEAR (closed.rightHand().x, 85.2f, 0.05f);
    EXPECT_NEAR (closed.leftHand().y, 40.6f, 0.05f);

    const auto open = MascotPose::of (state (1));
    EXPECT_FLOAT_EQ (open.angle, -0.15f);
    EXPECT_FLOAT_EQ (open.length, 62);
    // The arms start at (67, 34) and (83, 34): 62 * cos(0.15) = 61.3 sideways gives 5.7 and 144.3,
    // and 62 * sin(0.15) = 9.26 is the rise.
    EXPECT_NEAR (open.leftHand().x, 5.7f, 0.05f);
    EXPECT_NEAR (open.rightHand().x, 144.3f, 0.05f);
    EXPECT_NEAR (open.rightHand().y, 34 - 9.26f, 0.05f);
    EXPECT_FLOAT_EQ (open.leftHand().y, open.rightHand().y);

    const auto hand = MascotPose::toScreen (open.rightHand());
    EXPECT_FLOAT_EQ (hand.x, 10 + 2 * open.rightHand().x);
    EXPECT_FLOAT_EQ (hand.y, 21 + 2 * open.rightHand().y);
}

TEST (MascotPose, TiltRaisesOrLowersTheArmsAndChorusSways)
{
    const auto flat = MascotPose::of (state (1)).rightHand().y;
    EXPECT_LT (MascotPose::of (state (1, 1)).rightHand().y, flat - 10);
    EXPECT_GT (MascotPose::of (state (1, -1)).rightHand().y, flat + 10);
    EXPECT_FLOAT_EQ (MascotPose::of (state (0, 1)).angle, 1.25f) << "no width, no tilt effect";

    // The sway follows the clock: a quarter turn of sin(3 t) adds 0.12 rad at full width.
    EXPECT_FLOAT_EQ (MascotPose::of (state (1, 0, WideMode::chorus, 0)).angle, -0.15f);
    EXPECT_NEAR (MascotPose::of (state (1, 0, WideMode::chorus, juce::MathConstants<float>::pi / 6)).angle, -0.03f, 1e-5f);
    // The clock is not zero here, so this fails if the chorus sway leaks into another mode.
    EXPECT_FLOAT_EQ (MascotPose::of (state (1, 0, WideMode::phaser, 0.5f)).angle, -0.15f);
}

TEST (MascotPose, GhostOffsetPerMode)
{
    // The doubler's ghost swings as sin(1.3 t), so this is the time of its furthest point right,
    // and three times this its furthest left.
    const auto quarter = juce::MathConstants<float>::halfPi / 1.3f;
    struct Case
    {
        MascotState st;
        bool haasLeft;
        std::optional<int> offset;
    };
    // An offset of 0 is still a ghost, lying on the figure; nullopt means the mode draws none.
    const Case cases[] = {
        { state (1, 0, WideMode::doubler, 0), false, 0 },
        { state (1, 0, WideMode::doubler, quarter), false, 7 },
        { state (0.4f, 0, WideMode::doubler, 3 * quarter), false, -4 },
        { state (1, 0, WideMode::haas), false, 9 },
        { state (1, 0, WideMode::haas), true, -9 },
        { state (0.5f, 0, WideMode::haas), true, -5 }, // 4.5 rounds away from zero
        { state (1, 0, WideMode::chorus), false, std::nullopt },
        { state (1, 0, WideMode::spread), true, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ghostOffset (c.st, c.haasLeft), c.offset) << (int) c.st.mode << " " << c.st.clock;
}
