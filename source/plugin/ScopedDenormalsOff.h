#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

namespace quillow
{
// Denormals off for a scope, as juce::ScopedNoDenormals does, but the
// control register is written only when they are on: most hosts turn them
// off on their audio threads themselves, and each write stalls the
// processor, twice a block.
class ScopedDenormalsOff
{
public:
    ScopedDenormalsOff() noexcept
    {
        if (! juce::FloatVectorOperations::areDenormalsDisabled())
            guard.emplace();
    }

private:
    std::optional<juce::ScopedNoDenormals> guard;

    JUCE_DECLARE_NON_COPYABLE (ScopedDenormalsOff)
};
} // namespace quillow
