#pragma once

#include "gl/MibbetShaders.h"
#include "gl/RenderBudget.h"
#include "gl/RendererCpuClock.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace quillow
{
namespace gl
{
// The mascot as a lit 3D figure: ray-marched off-screen on the OpenGL render
// thread and read back into memory, so the canvas can draw it like any picture.
// The message thread posts the figure's state and takes the newest image; the
// two sides meet only under `lock`, for a few copies, and never wait for a render.
// The render thread renders only the newest state, and rests between renders
// so that a slow (software) renderer spends at most a share of a core's CPU
// time on the figure: the figure then moves less often instead of falling
// behind, and keeps showing its last whole image meanwhile.
// The images of the last few states are kept, so a state seen again (the
// eyes shut and open again) is shown without a render.
class Mibbet3D : public juce::OpenGLRenderer
{
public:
    // One rendered image: width x height RGBA bytes, bottom row first.
    struct Frame
    {
        int width = 0;
        int height = 0;
        uint64_t id = 0;
        std::shared_ptr<std::vector<uint8_t>> pixels;
    };

    // What the shader draws, in this order; posted values are multiples of 1/256.
    struct Uniforms
    {
        float ya = 0;              // yaw
        float pb = 13.0f / 256.0f; // pitch
        float mo = 0;              // mouth opening, 0 ... 1
        float blink = 0, happy = 0, strain = 0;
        float ang = 0;  // arm angle, radians
        float len = 0;  // arm length
        float gaze = 0; // -1 ... 1
        float bx = 0;   // half-width of the area that can show the figure
        float tm = 0;   // effect clock
        float fx = 0;   // 1 chorus wave, 2 phaser band
        float amt = 0;  // effect amount
    };
    static_assert (sizeof (Uniforms) == 13 * sizeof (float));

    // The uniform names in upload order.
    static const std::array<const char*, 16> names;

    // The image size for a head ("HD" or "PIXEL") at pixel scale 1 ... 4.
    static juce::Point<int> renderSize (const juce::String& head, int scale);

    // The share of one core that the renders of a head may take.
    static float cpuBudget (const juce::String& head);

    // The CPU seconds spent on rendering so far, read on the render thread.
    using CpuClock = std::function<double()>;

    // Rounds to the nearest multiple of 1/256, halves away from zero.
    static float quantise (float v);

    // The fragment shader is replaceable so that a broken one can be tried, the
    // CPU clock so that renders can be given any cost; without one it is the
    // render thread's and the driver's workers'.
    explicit Mibbet3D (const juce::String& shader = fragmentShader, CpuClock cpuClock = {});
    ~Mibbet3D() override;

    // Message thread. attach() makes the 2 x 2 host in `parent` and attaches
    // the context to it, or sets the failed flag where OpenGL cannot work.
    void attach (juce::Component& parent);
    void detach();
    bool attached() const { return host != nullptr; }

    // The share of a core that renders may take from the next post on; until
    // set there is no budget.
    void setCpuBudget (float share) { budget = share; }

    // Posts the quantised state if it differs from the last one posted; true if it did.
    bool post (const Uniforms& state, int width, int height);

    // Hands the newest image to `current` if it is newer; false while no image exists.
    bool take (Frame& current);

    // OpenGL is unusable here: set once, never cleared.
    bool hasFailed() const { return failed.load(); }

    // Images handed over since the context was created, rendered or kept ones.
    uint64_t rendered() const;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:
    struct Posted
    {
        Uniforms u;
        int width = 0;
        int height = 0;
        float cpuShare = std::numeric_limits<float>::infinity();
    };

    void fail() { failed.exchange (true); }
    bool prepareFrameBuffer (int width, int height);
    void draw (const Posted& job);

    const juce::String fragmentSource;

    juce::OpenGLContext context;
    std::unique_ptr<juce::Component> host;

    // Render thread only.
    RendererCpuClock rendererCpu;
    const CpuClock cpuSeconds;
    RenderBudget renderBudget;
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    std::unique_ptr<juce::OpenGLFrameBuffer> fbo;
    GLuint vbo = 0;
    GLint vertexAttribute = -1;
    std::vector<GLint> uniformLocs;

    // Guarded by `lock`.
    mutable std::mutex lock;
    Posted pending;
    bool dirty = false;
    Frame lastImage;
    bool ready = false;
    uint64_t serial = 0;

    struct Kept
    {
        Posted state;
        std::shared_ptr<std::vector<uint8_t>> pixels;
        uint64_t lastUse = 0;
    };
    std::array<Kept, 4> kept;
    uint64_t uses = 0;

    // Message thread only.
    Posted sent;
    float budget = std::numeric_limits<float>::infinity();

    // Ends a rest early when the context goes.
    juce::WaitableEvent wake { true };

    std::atomic<bool> failed { false };

    JUCE_DECLARE_NON_COPYABLE (Mibbet3D)
};
} // namespace gl
} // namespace quillow
