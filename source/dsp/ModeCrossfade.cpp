/*
 * Drives one gain to 0, swaps in the requested mode, type and side together, then drives it back
 * to 1. request records the wish; advance, once per sample, or restart applies it.
 */
#include "dsp/ModeCrossfade.h"
#include "dsp/WideParams.h"

#include <algorithm>

namespace quillow
{
namespace dsp
{
void ModeCrossfade::prepare (double sampleRate) noexcept { fadeStep = (float) (1.0 / (0.01 * sampleRate)); }

void ModeCrossfade::request (const WideParams& p) noexcept
{
    requestedMode = p.mode;
    requestedChorusType = p.chorusType;
    requestedHaasLeft = p.haasLeft;
    // Type and side count only in their own mode; elsewhere a change starts no fade.
    requestIsActive = requestedMode == mode && (requestedMode != WideMode::haas || requestedHaasLeft == haasLeft)
                      && (requestedMode != WideMode::chorus || requestedChorusType == chorusType);
}

void ModeCrossfade::restart() noexcept
{
    mode = requestedMode;
    chorusType = requestedChorusType;
    haasLeft = requestedHaasLeft;
    fade = 1.0f;
    requestIsActive = true;
}

bool ModeCrossfade::advance() noexcept
{
    // A request withdrawn during the fade-out turns the gain back up from where it stands.
    if (requestIsActive)
    {
        if (fade < 1.0f)
            fade = std::min (fade + fadeStep, 1.0f);
        return false;
    }
    fade -= fadeStep;
    if (fade <= 0.0f)
    {
        fade = 0.0f;
        mode = requestedMode;
        chorusType = requestedChorusType;
        haasLeft = requestedHaasLeft;
        requestIsActive = true;
        return true;
    }
    return false;
}
} // namespace dsp
} // namespace quillow
