#pragma once

#include "dsp/WideMode.h"

namespace quillow
{
namespace dsp
{
struct WideParams;

// A change of mode, chorus type or Haas side fades the active one out over
// 10 ms, switches at silence and fades the new one in over 10 ms.
class ModeCrossfade
{
public:
    void prepare (double sampleRate) noexcept;

    // The mode the parameters ask for from now on.
    void request (const WideParams&) noexcept;

    // Takes the requested mode at once, faded in fully.
    void restart() noexcept;

    // The fade starts from silence (after a bypass).
    void silence() noexcept { fade = 0.0f; }

    // One sample on; returns true where the requested mode takes over.
    bool advance() noexcept;

    // Neither fading nor about to.
    bool settled() const noexcept { return requestIsActive && fade >= 1.0f; }

    WideMode activeMode() const noexcept { return mode; }
    int activeChorusType() const noexcept { return chorusType; }
    bool activeHaasLeft() const noexcept { return haasLeft; }
    float gain() const noexcept { return fade; }

    // The fade's step per sample (1 / 10 ms); a step of 1 switches hard.
    float step() const noexcept { return fadeStep; }
    void setStep (float perSample) noexcept { fadeStep = perSample; }

private:
    WideMode mode = WideMode::spread, requestedMode = WideMode::spread;
    int chorusType = 0, requestedChorusType = 0;
    bool haasLeft = false, requestedHaasLeft = false;
    float fade = 1, fadeStep = 0;
    bool requestIsActive = true; // the requested mode (type, side) is the active one
};
} // namespace dsp
} // namespace quillow
