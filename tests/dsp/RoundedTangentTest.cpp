// The phaser's tangents from polynomials against the library's, over the
// arguments its corner frequencies give.

#include "dsp/RoundedTangent.h"
#include "dsp/Svf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using namespace quillow;

namespace
{
// Every stride-th float corner from 5 Hz to 0.49 sr, then the top one.
template <typename Visit>
void forCorners (double sampleRate, uint32_t stride, Visit visit)
{
    const float top = (float) (0.49 * sampleRate);
    for (uint32_t bits = std::bit_cast<uint32_t> (5.0f); std::bit_cast<float> (bits) < top; bits += stride)
        visit (std::bit_cast<float> (bits));
    visit (top);
}

// How far the library's double tangent lies from the nearest midpoint
// between its float and a neighbour, relative to the tangent.
double distanceToMidpoint (double x)
{
    const double t = std::tan (x);
    const float rounded = (float) t;
    const double up = 0.5 * ((double) rounded + (double) std::nextafter (rounded, 1.0f));
    const double down = 0.5 * ((double) rounded + (double) std::nextafter (rounded, 0.0f));
    return std::min (std::fabs (t - up), std::fabs (t - down)) / t;
}

// The polynomials' two builds, where this processor runs them.
std::vector<dsp::Isa> polynomialBuilds()
{
    std::vector<dsp::Isa> builds;
    for (auto isa : { dsp::Isa::sse2, dsp::Isa::avx2 })
        if (isa <= dsp::widestIsa())
            builds.push_back (isa);
    return builds;
}
} // namespace

// A dense sweep: the stride is odd, so every last bit of the mantissa comes
// up, and the arguments go to the polynomials twelve at a time as the
// phaser's do (both chains of six updates).
TEST (RoundedTangent, SameFloatAsTheLibraryAtEverySampleRate)
{
    constexpr int batch = 12;
    for (auto isa : polynomialBuilds())
        for (double sampleRate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            double x[batch] = {};
            int filled = 0;
            const auto check = [&] {
                float tangents[batch];
                dsp::roundedTangents (x, tangents, filled, isa);
                for (int i = 0; i < filled; ++i)
                    ASSERT_EQ (std::bit_cast<uint32_t> (tangents[i]), std::bit_cast<uint32_t> ((float) std::tan (x[i])))
                        << "x " << x[i] << " at " << sampleRate << " Hz, instruction set " << (int) isa;
                filled = 0;
            };
            forCorners (sampleRate, 7,
                        [&] (float corner) {
                            x[filled++] = dsp::Svf::tangentArgument (corner, sampleRate);
                            if (filled == batch)
                                check();
                        });
            check();
        }
}

// Where the library's double lies a hair from a float's rounding edge the
// polynomials must not vouch for their float, and the library's is taken.
TEST (RoundedTangent, TakesTheLibrarysNearARoundingEdge)
{
    std::optional<double> found;
    for (uint32_t bits = std::bit_cast<uint32_t> (5.0f); ! found && bits < std::bit_cast<uint32_t> (23520.0f); ++bits)
    {
        const double x = dsp::Svf::tangentArgument (std::bit_cast<float> (bits), 48000.0);
        if (distanceToMidpoint (x) < 0x1p-44)
            found = x;
    }
    ASSERT_TRUE (found) << "no tangent that near a rounding edge";
    const double nearEdge = *found;

    for (auto isa : polynomialBuilds())
        for (int lane = 0; lane < 4; ++lane)
        {
            double x[4] = { 0.1, 0.5, 1.0, 1.5 };
            x[lane] = nearEdge;
            float tangents[4];
            EXPECT_EQ (dsp::polynomialTangents (x, tangents, 4, isa) & (1u << lane), 1u << lane) << "lane " << lane;
            dsp::roundedTangents (x, tangents, 4, isa);
            EXPECT_EQ (std::bit_cast<uint32_t> (tangents[lane]), std::bit_cast<uint32_t> ((float) std::tan (nearEdge)));
        }
}
