#pragma once

#include <iostream>

namespace quillow
{
// One line per check, as a host check prints it; failures are counted.
class Report
{
public:
    bool check (bool ok, const char* what)
    {
        std::cout << (ok ? "ok:     " : "FAILED: ") << what << "\n";
        failed += ok ? 0 : 1;
        return ok;
    }

    bool passed() const { return failed == 0; }

private:
    int failed = 0;
};
} // namespace quillow
