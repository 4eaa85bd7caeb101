#pragma once

namespace quillow
{
// Stops a fuzz run with a report when an invariant does not hold.
void require (bool holds, const char* what);
} // namespace quillow
