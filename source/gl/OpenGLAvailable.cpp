/*
 * Asks the X server through GLX for a framebuffer configuration and answers true only when at
 * least one matches; on other platforms the answer is a constant true.
 */
#include "gl/OpenGLAvailable.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{
namespace gl
{
#if JUCE_LINUX || JUCE_BSD
#    include <GL/glx.h>

bool openGLAvailable()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    // Held until the function returns, so the GLX calls and the free below run under one lock.
    juce::XWindowSystemUtilities::ScopedXLock xLock;
    int errorBase = 0, eventBase = 0;
    if (glXQueryExtension (display, &errorBase, &eventBase) != True)
        return false;

    // The framework's fallback request: its default pixel format, double-buffered.
    const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DOUBLEBUFFER, True,
                               GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8,
                               GLX_DEPTH_SIZE, 16, None };
    int count = 0;
    auto* configs = glXChooseFBConfig (display, juce::X11Symbols::getInstance()->xDefaultScreen (display),
                                       attributes, &count);
    // The array is the caller's to free. The return below only compares the pointer with null and
    // never reads through it.
    if (configs != nullptr)
        juce::X11Symbols::getInstance()->xFree (configs);
    return configs != nullptr && count > 0;
}
#else
bool openGLAvailable()
{
    return true;
}
#endif
} // namespace gl
} // namespace quillow
