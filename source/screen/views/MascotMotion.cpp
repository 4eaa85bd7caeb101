#include "screen/views/MascotMotion.h"

#include "screen/Pacing.h"

#include <cmath>

namespace quillow
{
void MascotMotion::update (double now, const Input& in)
{
    // Meters at 15 Hz whatever the frame rate, so the picture changes no faster.
    if (const auto due = pacing::meterSampleDue (meterTime, now); due >= 0)
    {
        meterTime = due;
        peakHold = in.peak > peakHold ? in.peak : 0.6f * peakHold;
        if (peakHold < 0.01f)
            peakHold = 0;
        shownCorr = in.peak < 0.001f ? 1.0f : std::round (50.0f * in.correlation) / 50.0f;
    }

    // The clock runs only with sound and never jumps, so silence freezes every animation.
    if (animLast >= 0 && in.peak > 0.003f)
        animClock += std::min (now - animLast, 0.1);
    animLast = now;

    // Snapping to the target lets an idle screen settle on identical frames.
    shownWide += (in.eco ? 0.5f : 0.35f) * (in.wide - shownWide);
    if (std::abs (in.wide - shownWide) < 0.002f)
        shownWide = in.wide;

    const auto px = in.pointer.x;
    const auto gaze = px >= 0 ? std::round (juce::jlimit (-1.0f, 1.0f, (px - 160.0f) / 60.0f) * 8.0f) / 8.0f : 0.0f;

    if (now > nextBlink)
    {
        blinkStart = now;
        nextBlink = now + 2 + 4 * random.nextDouble();
    }

    MascotState next;
    next.width = shownWide;
    next.tilt = in.tilt;
    next.mouth = std::round (4.0f * std::min (1.6f * peakHold, 1.0f)) / 4.0f;
    next.gaze = gaze;
    next.blink = now - blinkStart < 0.15;
    if (in.reactionHappy.has_value())
    {
        next.happy = *in.reactionHappy;
        next.strain = false;
    }
    else
    {
        next.happy = shownWide > 0.7f && shownCorr >= 0;
        next.strain = shownCorr < 0;
    }
    next.monoBass = in.monoBass;
    next.clock = (float) std::fmod (animClock, 600.0);
    next.mode = in.mode;

    st = next;
    stValid = true;
}

void MascotMotion::hold (double now, double clock, bool blink, float wide)
{
    meterTime = -9;
    peakHold = 0;
    animClock = clock;
    animLast = -1;
    shownWide = wide;
    blinkStart = blink ? now : -9.0;
    nextBlink = now + 60;
}
} // namespace quillow
