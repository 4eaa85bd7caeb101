/*
 * Prints a failed check to stderr, then aborts the process.
 */
#include "Require.h"

#include <cstdio>
#include <cstdlib>

namespace quillow
{
void require (bool holds, const char* what)
{
    if (holds)
        return;

    std::fprintf (stderr, "invariant broken: %s\n", what);
    // The abort signal makes libFuzzer save the failing input.
    std::abort();
}
} // namespace quillow
