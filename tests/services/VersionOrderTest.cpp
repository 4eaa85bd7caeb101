#include "services/VersionOrder.h"

#include <gtest/gtest.h>

using namespace quillow;

TEST (UpdateCheckVersionOrder, ComparesDottedNumbersPartByPart)
{
    struct Case
    {
        const char* candidate;
        const char* current;
        bool newer;
    };

    const Case cases[] = {
        { "1.0.1", "1.0.0", true },
        { "1.0.0", "1.0.0", false },
        { "0.9", "1.0.0", false },
        { "1.0.0.1", "1.0.0", true },
        { "1.1", "1.0.0", true },
        { "1.0", "1.0.0", false },   // missing parts count as 0
        { "1.0.10", "1.0.9", true }, // numbers, not text order
        { "1.0.9", "1.0.10", false },
        { "01.2", "1.1", true },    // leading zeros
        { " 1.2 ", "1.1", true },   // trimmed
        { "v1.2", "1.0.0", false }, // "v1" counts as 0
        { "1.2beta", "1.1", true }, // leading digits of a part
        { "", "1.0.0", false },
        { "99999999999999999999999.0", "1.0.0", true }, // beyond 64 bits
        { "1.0.0", "99999999999999999999999", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (services::isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}
