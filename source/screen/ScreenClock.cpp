/*
 * Turns JUCE's high-resolution millisecond counter into the seconds the screen's time runs on.
 */
#include "screen/ScreenClock.h"

#include <juce_core/juce_core.h>

namespace quillow
{
double ScreenClock::real()
{
    return juce::Time::getMillisecondCounterHiRes() / 1000.0;
}
} // namespace quillow
