#include "gl/Mibbet3D.h"
#include "gl/OpenGLAvailable.h"
#include "pixel/Canvas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace quillow;

namespace
{
// A desktop window holding the renderer's host, as the editor has.
struct Rig
{
    Rig()
    {
        window.setBounds (0, 0, 320, 200);
        window.addToDesktop (0);
        window.setVisible (true);
        mibbet.attach (window);
    }

    ~Rig()
    {
        mibbet.detach();
        window.removeFromDesktop();
    }

    // Waits at most 10 s for the image count to pass `count`.
    bool waitBeyond (uint64_t count)
    {
        for (int i = 0; i < 10000 && mibbet.rendered() <= count; ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return mibbet.rendered() > count && ! mibbet.hasFailed();
    }

    juce::Component window;
    gl::Mibbet3D mibbet;
};

gl::Mibbet3D::Uniforms pose (int frame)
{
    gl::Mibbet3D::Uniforms u;
    u.ang = -0.15f;
    u.len = 3.1f;
    u.bx = 3.8f;
    u.amt = 1.0f;
    u.mo = 0.5f;
    u.gaze = (frame % 2 == 0) ? 0.25f : -0.25f;
    return u;
}

// One render and read-back of each image size, wall time until the image is ready.
void mibbetRender (benchmark::State& state)
{
    if (! gl::openGLAvailable())
        return state.SkipWithError ("no OpenGL on this display");

    Rig rig;
    const auto w = (int) state.range (0), h = (int) state.range (1);
    int frame = 0;
    for (auto _ : state)
    {
        const auto count = rig.mibbet.rendered();
        rig.mibbet.post (pose (++frame), w, h);
        if (! rig.waitBeyond (count))
            return state.SkipWithError ("no image");
    }
}
BENCHMARK (mibbetRender)
    ->ArgNames ({ "w", "h" })
    ->Args ({ 150, 56 })
    ->Args ({ 300, 112 })
    ->Args ({ 600, 224 })
    ->Args ({ 900, 336 })
    ->UseRealTime()
    ->Unit (benchmark::kMillisecond);

// The message thread's share of a frame with the 3D head at X3: post the state,
// take the newest image, blit ghost and figure and repaint what changed. With inFlight the state
// changes every frame, so the render thread is always busy: the frame must not
// get slower for it, and its slowest frame shows it never waited for a render.
void mibbetFrame (benchmark::State& state)
{
    if (! gl::openGLAvailable())
        return state.SkipWithError ("no OpenGL on this display");

    Rig rig;
    // Paced as the editor paces the HD head.
    rig.mibbet.setCpuBudget (gl::Mibbet3D::cpuBudget ("HD"));
    const bool inFlight = state.range (0) != 0;
    pixel::Canvas canvas;
    gl::Mibbet3D::Frame current;
    rig.mibbet.post (pose (0), 900, 336);
    if (! rig.waitBeyond (0))
        return state.SkipWithError ("no image");

    const auto rendersBefore = rig.mibbet.rendered();
    double slowest = 0;
    int frame = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rig.mibbet.post (pose (inFlight ? ++frame : 0), 900, 336);
        rig.mibbet.take (current);
        canvas.begin (3);
        canvas.blitShared (current.pixels, current.id, current.width, current.height, 30 + 6, 63, 900, 336, 104);
        canvas.blitShared (current.pixels, current.id, current.width, current.height, 30, 63, 900, 336, 255);
        canvas.replay (canvas.end());
        slowest = std::max (slowest, std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count());
    }
    state.counters["slowest_us"] = slowest;
    state.counters["renders"] = (double) (rig.mibbet.rendered() - rendersBefore);
}
BENCHMARK (mibbetFrame)->ArgName ("inFlight")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
} // namespace
