#include "GlFixture.h"
#include "gl/ColourRamps.h"

using namespace quillow;

using namespace gltest;

namespace
{
using Mibbet3DRender = GlFixture;

bool greenest (Rgba c) { return c.g > c.r && c.g > c.b; }
bool reddest (Rgba c) { return c.r > c.g && c.r > c.b; }
bool bluest (Rgba c) { return c.b > c.r && c.b > c.g; }

// Scene point (x, y) in units to a pixel of an image 2.8 units high.
std::pair<int, int> pixelOf (const gl::Mibbet3D::Frame& f, float x, float y)
{
    const auto perUnit = (float) f.height / 2.8f;
    return { (int) ((float) f.width / 2 + x * perUnit), (int) ((float) f.height / 2 + y * perUnit) };
}
} // namespace

// The shader compiles and links, and a read-back image of the posted size
// shows the figure where the pose puts it: green body, red left and blue right hand.
TEST_F (Mibbet3DRender, RendersThePosedFigure)
{
    const auto pose = widePose();
    const auto frame = renderOnce (pose, 150, 56);
    ASSERT_FALSE (mibbet().hasFailed());
    ASSERT_NE (frame.pixels, nullptr);
    EXPECT_EQ (frame.width, 150);
    EXPECT_EQ (frame.height, 56);
    EXPECT_EQ (frame.pixels->size(), 150u * 56u * 4u);
    EXPECT_EQ (frame.id, mibbet().rendered());

    const auto [bodyX, bodyY] = pixelOf (frame, 0.0f, -0.6f);
    const auto hand = [&] (float s) {
        const auto [x, y] = pixelOf (frame, 0.4f * s + s * std::cos (pose.ang) * pose.len,
                                     -0.3f - std::sin (pose.ang) * pose.len);
        return at (frame, x, y);
    };
    EXPECT_TRUE (greenest (at (frame, bodyX, bodyY)));
    EXPECT_EQ (at (frame, bodyX, bodyY).a, 255);
    EXPECT_TRUE (reddest (hand (-1.0f)));
    EXPECT_TRUE (bluest (hand (1.0f)));
    EXPECT_EQ (at (frame, 0, 0).a, 0);
    EXPECT_EQ (at (frame, 75, 55).a, 0);
}

// Only a state that differs after quantising to 1/256 reaches the render thread.
TEST_F (Mibbet3DRender, RendersOnlyWhenTheQuantisedStateChanges)
{
    auto pose = widePose();
    auto first = renderOnce (pose, 150, 56);
    ASSERT_NE (first.pixels, nullptr);

    auto& m = mibbet();
    EXPECT_FALSE (m.post (pose, 150, 56));
    pose.gaze += 1.0f / 1024.0f;
    EXPECT_FALSE (m.post (pose, 150, 56));
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (m.rendered(), 1u);

    // Taking again without a new image hands over nothing new.
    auto same = first;
    EXPECT_TRUE (m.take (same));
    EXPECT_EQ (same.pixels, first.pixels);

    pose.gaze = 0.5f;
    ASSERT_TRUE (m.post (pose, 150, 56));
    ASSERT_TRUE (waitFor ([&] { return m.rendered() == 2; }));
    EXPECT_TRUE (m.take (same));
    EXPECT_EQ (same.id, 2u);
    EXPECT_NE (same.pixels, first.pixels);
    EXPECT_NE (*same.pixels, *first.pixels);

    // A new size is a new state; detaching forgets what was sent and what is ready.
    EXPECT_TRUE (m.post (pose, 300, 112));
    m.detach();
    gl::Mibbet3D::Frame none;
    EXPECT_FALSE (m.take (none));
    EXPECT_EQ (none.pixels, nullptr);
    m.attach (window);
    EXPECT_TRUE (m.post (pose, 300, 112));
    ASSERT_TRUE (waitFor ([&] { return m.take (none); }));
    EXPECT_EQ (none.width, 300);
    EXPECT_EQ (none.height, 112);
}

TEST_F (Mibbet3DRender, PhaserBandAndChorusWaveChangeThePicture)
{
    auto pose = widePose();
    const auto plain = renderOnce (pose, 150, 56);

    pose.tm = 1.0f;
    pose.fx = 2.0f;
    const auto phaser = renderOnce (pose, 150, 56);

    pose.fx = 1.0f;
    const auto chorus = renderOnce (pose, 150, 56);

    ASSERT_TRUE (plain.pixels && phaser.pixels && chorus.pixels);
    EXPECT_NE (*plain.pixels, *phaser.pixels);
    EXPECT_NE (*plain.pixels, *chorus.pixels);

    // The band only tints: the phaser leaves the outline as it is, the wave moves it.
    const auto outline = [] (const gl::Mibbet3D::Frame& f) {
        std::vector<bool> shape;
        for (size_t i = 3; i < f.pixels->size(); i += 4)
            shape.push_back ((*f.pixels)[i] != 0);
        return shape;
    };
    EXPECT_EQ (outline (plain), outline (phaser));
    EXPECT_NE (outline (plain), outline (chorus));
}

TEST_F (Mibbet3DRender, ImagesSmallerThanFourPixelsAreNotRendered)
{
    auto& m = mibbet();
    m.attach (window);
    ASSERT_TRUE (m.post (widePose(), 3, 56));
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_EQ (m.rendered(), 0u);
    EXPECT_FALSE (m.hasFailed());
}

// A shader that does not compile and a frame buffer the driver cannot make
// both end the 3D figure for good.
TEST_F (Mibbet3DRender, FailuresAreReportedAndPermanent)
{
    renderer = std::make_unique<gl::Mibbet3D> ("void main() { this is not a shader }");
    renderer->attach (window);
    renderer->post (widePose(), 150, 56);
    EXPECT_TRUE (waitFor ([&] { return renderer->hasFailed(); }));
    EXPECT_EQ (renderer->rendered(), 0u);

    renderer = std::make_unique<gl::Mibbet3D>();
    renderOnce (widePose(), 1 << 16, 4);
    EXPECT_TRUE (renderer->hasFailed());

    // Once failed, attaching again does nothing.
    renderer->detach();
    renderer->attach (window);
    EXPECT_FALSE (renderer->attached());
}

TEST (Mibbet3DSizes, RenderSizeFollowsHeadAndPixelScale)
{
    struct Case
    {
        const char* head;
        int scale, w, h;
    };
    for (const auto& c : { Case { "PIXEL", 1, 150, 56 }, Case { "PIXEL", 2, 150, 56 }, Case { "PIXEL", 3, 150, 56 },
                           Case { "PIXEL", 4, 150, 56 }, Case { "HD", 1, 300, 112 }, Case { "HD", 2, 600, 224 },
                           Case { "HD", 3, 900, 336 }, Case { "HD", 4, 600, 224 } })
        EXPECT_EQ (gl::Mibbet3D::renderSize (c.head, c.scale), juce::Point<int> (c.w, c.h)) << c.head << c.scale;
}

TEST (Mibbet3DRamps, StepFromTheDarkKeyToABrightenedLightKey)
{
    const auto& r = gl::colourRamps();
    const auto colour = [&] (int material, int step) {
        const auto* c = r.data() + (8 * (material - 1) + step) * 3;
        return std::array<float, 3> { c[0], c[1], c[2] };
    };

    // Body: dark key 0a3006 first; the highlight lies 55 % of the way from d8ffb0 to white.
    EXPECT_EQ (colour (1, 0), (std::array<float, 3> { 10 / 255.0f, 48 / 255.0f, 6 / 255.0f }));
    EXPECT_NEAR (colour (1, 7)[0], 216 / 255.0f + 0.55f * (1 - 216 / 255.0f), 1e-6f);
    // Mouth inside starts black; eye white ends white.
    EXPECT_EQ (colour (3, 0), (std::array<float, 3> { 0, 0, 0 }));
    EXPECT_EQ (colour (4, 7), (std::array<float, 3> { 1, 1, 1 }));
    // Antenna ball, step 2 of 7: 4/7 of the way from 4a3a00 to ffe000.
    EXPECT_NEAR (colour (10, 2)[1], (58 + 4.0f / 7 * (224 - 58)) / 255.0f, 1e-6f);

    // Every material brightens from step to step.
    for (int m = 1; m <= 10; ++m)
        for (int k = 1; k < 8; ++k)
        {
            const auto a = colour (m, k - 1), b = colour (m, k);
            EXPECT_GE (b[0] + b[1] + b[2], a[0] + a[1] + a[2]) << m << " " << k;
        }
}

// A render that took 25 ms of CPU at a budget of 5 % of a core: for half a
// second from its start the last whole image stays, then the newest state is
// rendered and the ones posted between are skipped. A rest ends when the
// context goes, however long it would be (the test ends in a rest of hours).
TEST_F (Mibbet3DRender, ASpentBudgetHoldsTheLastImageThenRendersTheNewest)
{
    std::atomic<double> cpu { 0 };
    renderer = std::make_unique<gl::Mibbet3D> (gl::fragmentShader, [&cpu] { return cpu.load(); });
    auto& m = mibbet();
    m.setCpuBudget (0.05f);
    auto skipped = widePose(), newest = widePose();
    skipped.gaze = 0.25f;
    newest.gaze = 0.5f;

    const auto start = std::chrono::steady_clock::now();
    const auto first = renderOnce (widePose(), 150, 56);
    ASSERT_NE (first.pixels, nullptr);
    cpu = 0.025;
    ASSERT_TRUE (m.post (skipped, 150, 56));
    ASSERT_TRUE (m.post (newest, 150, 56));

    gl::Mibbet3D::Frame shown;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds (450))
    {
        ASSERT_TRUE (m.take (shown));
        ASSERT_EQ (shown.id, first.id) << "rendered during the rest";
        ASSERT_EQ (shown.pixels, first.pixels);
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    ASSERT_TRUE (waitFor ([&] { return m.rendered() == 2; }));
    EXPECT_GE (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(), 0.5);
    ASSERT_TRUE (m.take (shown));
    EXPECT_EQ (shown.width, 150);
    EXPECT_EQ (shown.pixels->size(), 150u * 56u * 4u);
    EXPECT_NE (*shown.pixels, *first.pixels);

    // The state between was never rendered, so no image of it is kept either.
    cpu = 3600.0;
    ASSERT_TRUE (m.post (skipped, 150, 56));
    auto after = shown;
    m.take (after);
    EXPECT_EQ (after.pixels, shown.pixels);
    m.detach();
}

// Eyes shut and open again: the states seen lately come back without a render.
TEST_F (Mibbet3DRender, AStateSeenLatelyIsShownWithoutARender)
{
    auto open = widePose();
    auto shut = open;
    shut.blink = 1.0f;
    const auto first = renderOnce (open, 150, 56);
    const auto second = renderOnce (shut, 150, 56);
    ASSERT_NE (second.pixels, nullptr);

    auto& m = mibbet();
    gl::Mibbet3D::Frame frame;
    ASSERT_TRUE (m.post (open, 150, 56));
    ASSERT_TRUE (m.take (frame));
    EXPECT_EQ (frame.pixels, first.pixels) << "handed over at once, from the kept image";
    ASSERT_TRUE (m.post (shut, 150, 56));
    ASSERT_TRUE (m.take (frame));
    EXPECT_EQ (frame.pixels, second.pixels);
}
