#pragma once

#include "dsp/ListenMix.h"

#include <atomic>

namespace quillow
{
namespace dsp
{
// The monitoring choice: set from the screen, read by the audio thread as a
// plain atomic value. Not a parameter and never saved: each instance and
// each restored project starts in stereo.
class ListenSwitch
{
public:
    Listen get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (Listen listen) noexcept { value.store (listen, std::memory_order_relaxed); }

    // STEREO, then MONO, then SIDE, then STEREO again.
    void cycle() noexcept { set ((Listen) (((int) get() + 1) % 3)); }

private:
    std::atomic<Listen> value { Listen::stereo };
    static_assert (std::atomic<Listen>::is_always_lock_free);
};
} // namespace dsp
} // namespace quillow
