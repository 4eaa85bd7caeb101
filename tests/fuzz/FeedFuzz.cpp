// A version feed's body, as the network delivers it: refused, or read into a
// version text that is empty or digits and dots of at most 32 characters.
#include "Require.h"
#include "services/VersionFeed.h"

#include <cstddef>
#include <cstdint>

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto version = services::versionFromFeed (data, size);
    if (! version.has_value())
        return 0;

    require (version->isEmpty() || services::isWellFormedVersion (*version), "a version read from a feed is well-formed");
    return 0;
}
