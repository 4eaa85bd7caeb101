#include "GlFixture.h"
#include "model/ParameterIds.h"
#include "gl/OpenGLAvailable.h"
#include "screen/ScreenFixture.h"

#include <set>

using namespace quillow;

using namespace gltest;

namespace
{
// The pixel figure's body colour in the mascot's area.
bool hasPixelFigure (const Screen& s)
{
    const auto k = s.frameCanvas().scale;
    for (const auto& c : s.frameCanvas().cmds)
        if (c.type == pixel::Canvas::Cmd::Rect && c.colour == 0xFF9DFF6A && c.y0 >= 21 * k && c.y1 <= 133 * k)
            return true;
    return false;
}

// A screen shown on the desktop, as in an open editor, so it may use OpenGL.
class ShownScreen : public ScreenFixture
{
protected:
    Screen& shown (const char* head, int scale)
    {
        processor.uiTree.setProperty ("head", head, nullptr);
        processor.uiTree.setProperty ("d", scale, nullptr);
        auto& s = screen();
        if (! s.isOnDesktop())
        {
            s.sceneView().mascotMotion().nextBlink = ScreenClock::real() + 100;
            s.sceneView().mascotMotion().blinkStart = -9;
            s.setBounds (0, 0, 960, 600);
            s.addToDesktop (0);
            s.setVisible (true);
        }
        return s;
    }

    // Draws frames until the canvas shows a 3D image (or OpenGL has failed).
    bool framesUntil3D()
    {
        return waitFor ([this] { screen().renderNow(); return ! blits().empty() || screen().sceneView().openGlFailed(); });
    }

    std::vector<const pixel::Canvas::Cmd*> blits() const
    {
        std::vector<const pixel::Canvas::Cmd*> found;
        for (const auto& c : screenPtr->frameCanvas().cmds)
            if (c.type == pixel::Canvas::Cmd::Blit)
                found.push_back (&c);
        return found;
    }

    bool drawsPixelFigure() const { return hasPixelFigure (*screenPtr); }

    // Where each blit of this frame put the image, and how opaque: (x, y, w, h, alpha).
    std::set<std::array<int, 5>> placements() const
    {
        std::set<std::array<int, 5>> found;
        for (const auto* c : blits())
            found.insert ({ c->args[pixel::Canvas::Cmd::dstX], c->args[pixel::Canvas::Cmd::dstY],
                            c->args[pixel::Canvas::Cmd::dstW], c->args[pixel::Canvas::Cmd::dstH], (int) c->colour });
        return found;
    }
};

using Screen3DHead = ShownScreen;
} // namespace

// Until the render thread returns its first image the pixel figure is drawn;
// then the image, scaled into the mascot's area, and no further render while
// nothing changes.
TEST_F (Screen3DHead, Shows2DUntilTheFirstImageThenRendersOnlyOnChange)
{
    auto& s = shown ("HD", 1);
    s.renderNow();
    ASSERT_TRUE (s.sceneView().figure3DView().renderer.attached());
    EXPECT_TRUE (blits().empty());
    EXPECT_TRUE (drawsPixelFigure());

    ASSERT_TRUE (framesUntil3D());
    ASSERT_FALSE (s.sceneView().openGlFailed());
    EXPECT_FALSE (drawsPixelFigure());
    EXPECT_EQ (s.sceneView().figure3DView().current.width, 300);
    EXPECT_EQ (s.sceneView().figure3DView().current.height, 112);
    EXPECT_EQ (placements(), (std::set<std::array<int, 5>> { { 10, 21, 300, 112, 255 } }));

    const auto images = s.sceneView().figure3DView().renderer.rendered();
    for (int i = 0; i < 10; ++i)
    {
        s.renderNow();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    EXPECT_EQ (s.sceneView().figure3DView().renderer.rendered(), images);
    EXPECT_FALSE (s.renderNow());

    // A new pose is rendered, after the renderer's rest, and replaces the image.
    setPlain (paramId::wide, 1.0f);
    ASSERT_TRUE (waitFor ([&] {
        s.renderNow();
        const auto& renderer = s.sceneView().figure3DView().renderer;
        return s.sceneView().mascotMotion().shownWide > 0.999f && renderer.rendered() > images && s.sceneView().figure3DView().current.id == renderer.rendered();
    }));
}

TEST_F (Screen3DHead, RenderSizeAndPlacementFollowHeadAndScale)
{
    struct Case
    {
        const char* head;
        int scale, w, h;
    };
    for (const auto& c : { Case { "PIXEL", 2, 150, 56 }, Case { "PIXEL", 4, 150, 56 }, Case { "HD", 2, 600, 224 } })
    {
        auto& s = shown (c.head, c.scale);
        ASSERT_TRUE (waitFor ([&] { s.renderNow(); return s.sceneView().figure3DView().current.width == c.w && ! blits().empty(); })) << c.head << c.scale;
        EXPECT_EQ (s.sceneView().figure3DView().current.height, c.h);
        EXPECT_EQ (placements(), (std::set<std::array<int, 5>> { { 10 * c.scale, 21 * c.scale, 300 * c.scale, 112 * c.scale, 255 } }));
    }
}

// The mode ghost is the same image, shifted and faint: right in HAAS with the
// delay on the right, by the DOUBLE drift otherwise.
TEST_F (Screen3DHead, GhostInDoubleAndHaas)
{
    setPlain (paramId::wide, 1.0f);
    setPlain (paramId::wideMode, (float) WideMode::haas);
    auto& s = shown ("PIXEL", 2);
    ASSERT_TRUE (framesUntil3D());
    EXPECT_EQ (placements(), (std::set<std::array<int, 5>> { { 20 + 36, 42, 600, 224, 104 }, { 20, 42, 600, 224, 255 } }));

    // DOUBLE at clock 1: round (sin 1.3 * 7) = 7 sprite pixels.
    setPlain (paramId::wideMode, (float) WideMode::doubler);
    s.sceneView().mascotMotion().animClock = 1.0;
    s.renderNow();
    EXPECT_EQ (placements(), (std::set<std::array<int, 5>> { { 20 + 28, 42, 600, 224, 104 }, { 20, 42, 600, 224, 255 } }));

    setPlain (paramId::wideMode, (float) WideMode::spread);
    s.renderNow();
    EXPECT_EQ (placements().size(), 1u);
}

// At WIDE 1 a ghost shifted either way reaches past the scene's frame; beside
// the frame the screen shows the same pixels whichever way it is shifted.
TEST_F (Screen3DHead, GhostStaysInsideTheSceneFrame)
{
    struct Shift
    {
        WideMode mode;
        HaasSide side;
        double clock;
    };
    // DOUBLE: round (sin (1.3 t) * 7) is 7 at t = 1 and -7 at t = 3.6.
    const std::pair<Shift, Shift> rightAndLeft[] = { { { WideMode::haas, HaasSide::right, 0 }, { WideMode::haas, HaasSide::left, 0 } },
                                                     { { WideMode::doubler, HaasSide::right, 1.0 }, { WideMode::doubler, HaasSide::right, 3.6 } } };
    setPlain (paramId::wide, 1.0f);
    auto& s = shown ("PIXEL", 2);
    ASSERT_TRUE (waitFor ([&] { s.renderNow(); return s.sceneView().mascotMotion().shownWide > 0.999f && s.sceneView().figure3DView().current.id == s.sceneView().figure3DView().renderer.rendered(); }));
    ASSERT_FALSE (s.sceneView().openGlFailed());
    const auto inside = s.frameCanvas().deviceArea (sceneInside);
    const auto rows = juce::Range<int> (21 * 2, 133 * 2);

    // The image's rows left and right of the frame, as drawn for one shift.
    const auto besideTheFrame = [&] (const Shift& shift) {
        setPlain (paramId::wideMode, (float) shift.mode);
        setPlain (paramId::haasSide, (float) shift.side);
        // The scene takes up a new mode with its next state, a few frames on.
        EXPECT_TRUE (waitFor ([&] { s.sceneView().mascotMotion().animClock = shift.clock; s.renderNow(); return placements().size() == 2; }));
        for (const auto* blit : blits())
            EXPECT_TRUE (inside.contains (juce::Rectangle<int>::leftTopRightBottom (blit->x0, blit->y0, blit->x1, blit->y1)));

        std::vector<uint32_t> pixels;
        const juce::Image::BitmapData data (s.frameCanvas().img, juce::Image::BitmapData::readOnly);
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
            for (int x = 0; x < data.width; ++x)
                if (x < inside.getX() || x >= inside.getRight())
                    pixels.push_back (*reinterpret_cast<const uint32_t*> (data.getPixelPointer (x, y)));
        return pixels;
    };

    for (const auto& [right, left] : rightAndLeft)
    {
        const auto shiftedRight = besideTheFrame (right);
        EXPECT_TRUE (shiftedRight == besideTheFrame (left)) << "the ghost shows beside the frame in mode " << (int) right.mode;
    }
}

TEST (Screen3DUniforms, OnlyChorusAndPhaserRunAShaderEffect)
{
    struct Case
    {
        WideMode mode;
        float fx;
    };
    for (const auto& c : { Case { WideMode::doubler, 0 }, Case { WideMode::chorus, 1 }, Case { WideMode::phaser, 2 },
                           Case { WideMode::spread, 0 }, Case { WideMode::haas, 0 } })
    {
        MascotState st;
        st.mode = c.mode;
        st.width = 0.6f;
        st.clock = 5.0f;
        const auto u = Figure3D::uniforms (st);
        const auto pose = MascotPose::of (st);
        EXPECT_EQ (u.fx, c.fx) << (int) c.mode;
        EXPECT_EQ (u.tm, c.fx > 0 ? 5.0f : 0.0f) << (int) c.mode;
        EXPECT_FLOAT_EQ (u.ang, pose.angle) << (int) c.mode;
        EXPECT_FLOAT_EQ (u.bx, (std::cos (pose.angle) * 40.0f + 14.0f) / 20.0f + (c.mode == WideMode::chorus ? 0.1f : 0.0f));
        EXPECT_FLOAT_EQ (u.amt, 0.8f);
    }
}

// A render failure ends the 3D head for good: the scene draws the pixel figure.
TEST_F (Screen3DHead, FailureSwitchesToThe2DFigureForGood)
{
    auto& s = shown ("HD", 1);
    ASSERT_TRUE (framesUntil3D());

    // A frame buffer the driver cannot make.
    s.sceneView().figure3DView().renderer.post (Figure3D::uniforms (s.sceneView().mascotMotion().st), 1 << 16, 4);
    ASSERT_TRUE (waitFor ([&] { return s.sceneView().openGlFailed(); }));

    s.renderNow();
    EXPECT_EQ (s.sceneView().headInUse(), "2D");
    EXPECT_FALSE (s.sceneView().figure3DView().renderer.attached());
    EXPECT_EQ (s.sceneView().figure3DView().current.pixels, nullptr);
    EXPECT_TRUE (blits().empty());
    EXPECT_TRUE (drawsPixelFigure());

    shown ("PIXEL", 1).renderNow();
    EXPECT_FALSE (s.sceneView().figure3DView().renderer.attached());
    EXPECT_TRUE (blits().empty());

    // The settings page says why, whatever HEAD is stored (as text from X2 on;
    // the middle dot between "2D " and " NO GPU" is a drawn symbol).
    processor.uiTree.setProperty ("d", 3, nullptr);
    s.sharedState().settingsOpen = true;
    s.renderNow();
    const auto saysNoGpu = [&s] {
        return std::any_of (s.frameCanvas().cmds.begin(), s.frameCanvas().cmds.end(),
                            [] (const auto& c) { return c.type == pixel::Canvas::Cmd::Text && c.text == " NO GPU"; });
    };
    EXPECT_TRUE (saysNoGpu());

    // The failure replaces only the 3D heads: SCOPE still shows the scope.
    processor.uiTree.setProperty ("head", "SCOPE", nullptr);
    s.renderNow();
    EXPECT_FALSE (saysNoGpu());
    s.sharedState().settingsOpen = false;
    s.renderNow();
    EXPECT_EQ (s.sceneView().headInUse(), "SCOPE");
    EXPECT_TRUE (s.sceneView().scopeView().watching());
    EXPECT_FALSE (drawsPixelFigure());
}

// Closing and reopening the window and switching the head back and forth
// attaches and detaches the context each time; nothing may leak or crash.
TEST_F (Screen3DHead, ReopeningAndSwitchingHeadsManyTimes)
{
    for (int round = 0; round < 6; ++round)
    {
        auto& s = shown ("HD", 1);
        for (const auto* head : { "PIXEL", "2D", "HD", "2D", "PIXEL", "HD" })
        {
            processor.uiTree.setProperty ("head", head, nullptr);
            for (int i = 0; i < 3; ++i)
            {
                s.renderNow();
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
            EXPECT_EQ (s.sceneView().figure3DView().renderer.attached(), juce::String (head) != "2D") << head;
        }
        if (round % 2 == 1)
        {
            ASSERT_TRUE (framesUntil3D());
        }
        screenPtr.reset();
    }
    EXPECT_FALSE (shown ("HD", 1).sceneView().openGlFailed());
}

// On a display without OpenGL (an X server without GLX) the editor opens and
// shows the pixel figure; the ctest `gl_absent_uses_2d` runs this on one.
TEST (Screen3DWithoutOpenGL, EditorOpensWithThe2DFigure)
{
    if (gl::openGLAvailable())
        GTEST_SKIP() << "this display has OpenGL";

    QuillowProcessor processor;
    processor.uiTree.setProperty ("head", "HD", nullptr);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto* screen = dynamic_cast<Screen*> (editor->getChildComponent (0));
    ASSERT_NE (screen, nullptr);

    screen->renderNow();
    screen->renderNow();
    EXPECT_TRUE (screen->sceneView().openGlFailed());
    EXPECT_FALSE (screen->sceneView().figure3DView().renderer.attached());
    EXPECT_EQ (screen->sceneView().headInUse(), "2D");
    EXPECT_TRUE (hasPixelFigure (*screen));
}
