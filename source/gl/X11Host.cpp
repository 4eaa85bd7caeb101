/*
 * Loads the X11 symbols first, because both later calls go through them, and returns early when
 * that fails; elsewhere it does nothing.
 */
#include "gl/X11Host.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace quillow
{
namespace gl
{
void prepareX11Host()
{
#if JUCE_LINUX || JUCE_BSD
    auto* x = juce::X11Symbols::getInstance();
    if (! x->loadAllSymbols())
        return;
    x->xInitThreads();
    x->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
#endif
}
} // namespace gl
} // namespace quillow
