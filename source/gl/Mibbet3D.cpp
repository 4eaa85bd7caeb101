/*
 * Draws a ray-marched figure into an off-screen framebuffer and hands the pixels back as shared
 * memory. post() rounds the state, compares it with the last one and either reuses a kept image or
 * leaves it in `pending` and asks for a repaint. renderOpenGL() then rests as the CPU budget
 * demands, copies `pending`, draws, reads back and publishes under `lock`, where take() picks the
 * image up. GL objects live from newOpenGLContextCreated() to openGLContextClosing(), and attach()
 * and detach() bracket both.
 */
#include "gl/Mibbet3D.h"

#include "gl/ColourRamps.h"
#include "gl/OpenGLAvailable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quillow
{
namespace gl
{
using namespace juce::gl;

const std::array<const char*, 16> Mibbet3D::names { "res", "hgt", "ya", "pb", "mo", "blink", "happy", "strain",
                                                    "ang", "len", "bx", "gaze", "R", "tm", "fx", "amt" };

namespace
{
// Indices into `names`, hence into the looked-up uniform locations.
namespace slot
{
// The order must match `names` entry for entry, since draw() finds a location by this index: `len`
// is 9 here and "len" is names[9].
enum : size_t
{
    res,
    hgt,
    ya,
    pb,
    mo,
    blink,
    happy,
    strain,
    ang,
    len,
    bx,
    gaze,
    R,
    tm,
    fx,
    amt
};
}

constexpr float kSceneHeight = 2.8f;

// Shares of a core for the renders. The whole editor may cost 8 % of a core
// with the HD head and 4 % with PIXEL; its frames and the compositing of each
// new image take about 3 to 3.5 % of that on their own.
constexpr float kHdBudget = 0.04f;
constexpr float kPixelBudget = 0.005f;

double seconds()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

// post() rounds each field through this table, so the order is free, but a field left out would
// reach memcmp unrounded.
constexpr float Mibbet3D::Uniforms::*kFields[] = {
    &Mibbet3D::Uniforms::ya, &Mibbet3D::Uniforms::pb, &Mibbet3D::Uniforms::mo, &Mibbet3D::Uniforms::blink,
    &Mibbet3D::Uniforms::happy, &Mibbet3D::Uniforms::strain, &Mibbet3D::Uniforms::ang, &Mibbet3D::Uniforms::len,
    &Mibbet3D::Uniforms::gaze, &Mibbet3D::Uniforms::bx, &Mibbet3D::Uniforms::tm, &Mibbet3D::Uniforms::fx,
    &Mibbet3D::Uniforms::amt
};
// Stops the build when a float is added to Uniforms but not here; both sides are 13 floats now.
static_assert (std::size (kFields) * sizeof (float) == sizeof (Mibbet3D::Uniforms));
} // namespace

juce::Point<int> Mibbet3D::renderSize (const juce::String& head, int scale)
{
    if (head == "PIXEL")
        return { 150, 56 };
    // Scale 3 is kept, but 4 falls back to 2: scale 4 gives 600 x 224, scale 3 gives 900 x 336.
    const auto f = scale == 3 ? 3 : std::min (scale, 2);
    return { 300 * f, 112 * f };
}

float Mibbet3D::cpuBudget (const juce::String& head)
{
    return head == "PIXEL" ? kPixelBudget : kHdBudget;
}

float Mibbet3D::quantise (float v)
{
    // 0.3 becomes 77/256 (76.8 rounded), and so does 0.301 (77.056), so tiny movements compare
    // equal in post() and cost no render.
    return std::round (v * 256.0f) / 256.0f;
}

Mibbet3D::Mibbet3D (const juce::String& shader, CpuClock cpuClock)
    : fragmentSource (shader),
      cpuSeconds (cpuClock != nullptr ? std::move (cpuClock) : [this] { return rendererCpu.seconds(); })
{
    context.setRenderer (this);
    // Painting components would make the render thread lock the message thread for every frame.
    context.setComponentPaintingEnabled (false);
}

Mibbet3D::~Mibbet3D()
{
    // The render thread uses the members, so the context has to let go before they are destroyed.
    detach();
}

void Mibbet3D::attach (juce::Component& parent)
{
    if (host != nullptr || hasFailed())
        return;

    if (! openGLAvailable())
    {
        fail();
        return;
    }

    // The event is manual-reset and stays signalled after detach(); left so, each rest would end
    // at once and renderOpenGL() would return without drawing.
    wake.reset();
    host = std::make_unique<juce::Component>();
    host->setInterceptsMouseClicks (false, false);
    host->setBounds (0, 0, 2, 2);
    parent.addAndMakeVisible (*host);
    context.attachTo (*host);
}

void Mibbet3D::detach()
{
    if (host == nullptr)
        return;

    // Must come before context.detach(), which waits for the render thread: a rest in progress
    // would otherwise hold up the message thread until it ran out.
    wake.signal();
    context.detach();
    host.reset();
    // Makes the remembered post differ from the next real one, so the same state posted after a
    // new attach() is not dismissed as unchanged.
    sent.width = 0;

    // `serial` is left alone, so image ids go on rising across attachments and a Frame held from
    // before cannot match a new image.
    const std::scoped_lock guard (lock);
    ready = false;
    kept = {};
}

bool Mibbet3D::post (const Uniforms& state, int width, int height)
{
    // The budget is part of the record, so a changed share alone counts as a new post and also
    // misses the kept images.
    Posted next { state, width, height, budget };
    for (auto field : kFields)
        next.u.*field = quantise (next.u.*field);

    // A bytewise compare works because Posted is only four-byte floats and ints, with no padding
    // between them.
    if (std::memcmp (&next, &sent, sizeof (Posted)) == 0)
        return false;

    sent = next;
    {
        const std::scoped_lock guard (lock);
        for (auto& k : kept)
        {
            if (k.pixels != nullptr && std::memcmp (&k.state, &next, sizeof (Posted)) == 0)
            {
                // Seen lately: hand its image over and drop any render still to come.
                k.lastUse = ++uses;
                // The id stays 0 here; take() fills in `serial` when it hands the image out.
                lastImage = { next.width, next.height, 0, k.pixels };
                ready = true;
                ++serial;
                dirty = false;
                return true;
            }
        }
        // Overwrites a state not yet rendered, so posts that come faster than renders are skipped,
        // not queued.
        pending = next;
        dirty = true;
    }
    context.triggerRepaint();
    return true;
}

bool Mibbet3D::take (Frame& current)
{
    const std::scoped_lock guard (lock);
    // An empty Frame is filled even if its id matches. Only the shared pointer is copied, so the
    // lock is held briefly.
    if (ready && (serial != current.id || current.pixels == nullptr))
    {
        current = lastImage;
        current.id = serial;
    }
    return ready;
}

uint64_t Mibbet3D::rendered() const
{
    const std::scoped_lock guard (lock);
    return serial;
}

void Mibbet3D::newOpenGLContextCreated()
{
    renderBudget.reset();
    rendererCpu.findWorkers();
    program.reset();
    program = std::make_unique<juce::OpenGLShaderProgram> (context);

    const auto built = program->addVertexShader (juce::OpenGLHelpers::translateVertexShaderToV3 (gl::vertexShader))
                       && program->addFragmentShader (juce::OpenGLHelpers::translateFragmentShaderToV3 (fragmentSource))
                       && program->link();
    // -1 stands both for a failed build and for a shader without the attribute "a", so one test
    // covers the two.
    vertexAttribute = built ? glGetAttribLocation (program->getProgramID(), "a") : -1;
    if (vertexAttribute < 0)
    {
        program.reset();
        fail();
        return;
    }

    // One triangle that covers the whole viewport.
    const GLfloat corners[] = { -1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f };
    glGenBuffers (1, &vbo);
    glBindBuffer (GL_ARRAY_BUFFER, vbo);
    glBufferData (GL_ARRAY_BUFFER, sizeof (corners), corners, GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void Mibbet3D::renderOpenGL()
{
    juce::OpenGLHelpers::clear (juce::Colours::black);

    if (program == nullptr)
        return;

    float share = 0;
    {
        const std::scoped_lock guard (lock);
        if (! dirty)
            return;
        share = pending.cpuShare;
    }

    // Until the renders so far fit the budget the thread rests, and then renders whatever is newest.
    if (const auto rest = renderBudget.restBefore (seconds(), cpuSeconds(), share); rest > 0 && wake.wait (rest * 1000.0))
        return;

    renderBudget.start (seconds(), cpuSeconds());
    // Copied after the rest, so a state posted meanwhile is the one drawn. Clearing `dirty` under
    // the same lock lets a post during the render set it again.
    Posted job;
    {
        const std::scoped_lock guard (lock);
        job = pending;
        dirty = false;
    }

    if (job.width < 4 || job.height < 4)
        return;

    if (! prepareFrameBuffer (job.width, job.height))
    {
        fbo.reset();
        fail();
        return;
    }

    GLint viewport[4] {};
    GLint previousFrameBuffer = 0;
    glGetIntegerv (GL_VIEWPORT, viewport);
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previousFrameBuffer);

    fbo->makeCurrentRenderingTarget();
    glViewport (0, 0, job.width, job.height);
    // With blending off, the shader's colour and alpha land in the image as written.
    glDisable (GL_BLEND);
    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);

    draw (job);

    // A fresh buffer each time, because `kept` and callers' Frames may still share the earlier
    // ones. A 300 x 112 image takes 134400 bytes.
    auto pixels = std::make_shared<std::vector<uint8_t>> ((size_t) job.width * (size_t) job.height * 4);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, job.width, job.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels->data());

    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previousFrameBuffer);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);

    const std::scoped_lock guard (lock);
    // Replaces the least recently used image. Unused slots have lastUse 0 and `uses` starts
    // counting at 1, so they fill first; with uses 5, 3, 6, 4 the slot with 3 goes.
    auto& oldest = *std::min_element (kept.begin(), kept.end(), [] (const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
    // Takes its copy of the pointer before the next line moves it away.
    oldest = { job, pixels, ++uses };
    lastImage = { job.width, job.height, 0, std::move (pixels) };
    ready = true;
    ++serial;
}

bool Mibbet3D::prepareFrameBuffer (int width, int height)
{
    // Posts of an unchanged size reuse the buffer; only a new size or a new context pays for
    // another.
    if (fbo != nullptr && fbo->getWidth() == width && fbo->getHeight() == height)
        return true;

    fbo = std::make_unique<juce::OpenGLFrameBuffer>();
    if (! fbo->initialise (context, width, height))
        return false;

    // The framework reports success even when the texture could not take this size.
    GLint previous = 0;
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previous);
    fbo->makeCurrentRenderingTarget();
    const auto complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previous);
    return complete;
}

void Mibbet3D::draw (const Posted& job)
{
    program->use();

    // Looked up once per program. A name the shader does not use gives -1, which glUniform calls
    // ignore.
    if (uniformLocs.empty())
        for (const auto* name : names)
            uniformLocs.push_back (glGetUniformLocation (program->getProgramID(), name));

    const auto& u = job.u;
    glUniform2f (uniformLocs[slot::res], (GLfloat) job.width, (GLfloat) job.height);
    glUniform1f (uniformLocs[slot::hgt], kSceneHeight);
    glUniform1f (uniformLocs[slot::ya], u.ya);
    glUniform1f (uniformLocs[slot::pb], u.pb);
    glUniform1f (uniformLocs[slot::mo], u.mo);
    glUniform1f (uniformLocs[slot::blink], u.blink);
    glUniform1f (uniformLocs[slot::happy], u.happy);
    glUniform1f (uniformLocs[slot::strain], u.strain);
    glUniform1f (uniformLocs[slot::ang], u.ang);
    glUniform1f (uniformLocs[slot::len], u.len);
    glUniform1f (uniformLocs[slot::bx], u.bx);
    glUniform3f (uniformLocs[slot::gaze], u.gaze, 0.0f, 1.0f);
    // 80 colours of three floats, the whole 240-float table.
    glUniform3fv (uniformLocs[slot::R], 80, gl::colourRamps().data());
    glUniform1f (uniformLocs[slot::tm], u.tm);
    glUniform1f (uniformLocs[slot::fx], u.fx);
    glUniform1f (uniformLocs[slot::amt], u.amt);

    glBindBuffer (GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray ((GLuint) vertexAttribute);
    glVertexAttribPointer ((GLuint) vertexAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays (GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray ((GLuint) vertexAttribute);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

// Called with the context still current, which deleting GL objects needs. Emptying `uniformLocs`
// makes draw() look the locations up again for the next program.
void Mibbet3D::openGLContextClosing()
{
    if (vbo != 0)
        glDeleteBuffers (1, &vbo);
    vbo = 0;
    fbo.reset();
    program.reset();
    uniformLocs.clear();
}
} // namespace gl
} // namespace quillow
