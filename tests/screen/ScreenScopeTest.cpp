#include "ScreenFixture.h"

#include "model/ParameterIds.h"
#include "plugin/EngineHarness.h"
#include "render/Palettes.h"

using namespace quillow;

// The HEAD "SCOPE": the real screen drawing what the real processor played.
class ScreenScope : public ScreenFixture
{
protected:
    ScreenScope()
    {
        setPlain (paramId::wide, 0.0f); // the input as it is
        processor.prepareToPlay (engine_test::sampleRate, engine_test::blockSize);
        processor.uiTree.setProperty ("head", "SCOPE", nullptr);
        processor.uiTree.setProperty ("d", 2, nullptr);
    }

    void play (engine_test::Signal signal, int samples)
    {
        engine_test::Player (processor, std::move (signal)).play (samples);
    }

    // Plot pixels in slot 14 (fresh points) on the rows and columns of the mascot's area.
    int freshPixels (int x0, int x1, int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pixelAt ((float) x + 0.5f, (float) y + 0.5f) == screen().framePalette().colour[14];
        return n;
    }
};

TEST_F (ScreenScope, ShowsTheOutputInPlaceOfTheMascotWhileChosen)
{
    auto& s = screen();
    EXPECT_TRUE (processor.scope.watched());

    play (engine_test::sine (440.0f, 0.5f), 4800); // mono: a vertical line through the centre
    s.renderNow();
    EXPECT_GT (freshPixels (160, 161, 21, 133), 60);
    EXPECT_EQ (freshPixels (100, 160, 21, 130) + freshPixels (161, 220, 21, 130), 0);

    // The leader line leaves the WIDTH box for the plot's right edge.
    EXPECT_EQ (pixelAt (213.2f, 77.7f), 0xFFFFFFFF);

    // Back to the mascot: the processor stops feeding the scope.
    processor.uiTree.setProperty ("head", "2D", nullptr);
    s.renderNow();
    EXPECT_FALSE (processor.scope.watched());

    // Eco mode draws the 2D mascot whatever HEAD says.
    processor.uiTree.setProperty ("head", "SCOPE", nullptr);
    processor.uiTree.setProperty ("eco", "ON", nullptr);
    s.renderNow();
    EXPECT_FALSE (processor.scope.watched());
    processor.uiTree.setProperty ("eco", "OFF", nullptr);
    s.renderNow();
    EXPECT_TRUE (processor.scope.watched());

    screenPtr.reset();
    EXPECT_FALSE (processor.scope.watched());
}

TEST_F (ScreenScope, SilenceAfterSoundSettlesOnIdenticalFrames)
{
    auto& s = screen();
    const auto start = ScreenClock::real();
    s.holdTime (start);
    s.sceneView().mascotMotion().nextBlink = start + 100;
    play (engine_test::noise (2), 4800);
    EXPECT_TRUE (s.renderNow());

    // Silence keeps flowing; once the points have faded nothing changes any more.
    play ([] (int) { return std::pair { 0.0f, 0.0f }; }, 4800);
    s.holdTime (start + 0.45);
    play ([] (int) { return std::pair { 0.0f, 0.0f }; }, 4800);
    s.renderNow();
    EXPECT_EQ (s.sceneView().scopeView().litPixels(), 0);
    EXPECT_EQ (freshPixels (100, 220, 21, 130), 0);

    play ([] (int) { return std::pair { 0.0f, 0.0f }; }, 4800);
    EXPECT_FALSE (s.renderNow());
}
