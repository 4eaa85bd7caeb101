#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillow
{
namespace pixel
{

// FNV-1a over whole values: each value's two's-complement pattern widened to 64 bits.
struct Fnv
{
    static constexpr uint64_t basis = 0xCBF29CE484222325ull;
    static constexpr uint64_t prime = 0x100000001B3ull;

    uint64_t h = basis;

    void mix (uint64_t v) { h = (h ^ v) * prime; }
    void mix (int64_t v) { mix (static_cast<uint64_t> (v)); }
    void mix (int v) { mix (static_cast<int64_t> (v)); }
    void mix (uint32_t v) { mix (static_cast<uint64_t> (v)); }
};

// T = T * 101 + c over the code points of a text.
template <typename CharPointer>
uint64_t codePointHash (CharPointer p, CharPointer end)
{
    uint64_t t = 0;
    while (p != end)
        t = t * 101u + static_cast<uint64_t> (p.getAndAdvance());
    return t;
}

inline uint64_t codePointHash (const juce::String& s)
{
    return codePointHash (s.getCharPointer(), s.getCharPointer().findTerminatingNull());
}

// The output finaliser of the SplitMix64 generator.
inline uint64_t splitMixFinal (uint64_t z)
{
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace pixel
} // namespace quillow
