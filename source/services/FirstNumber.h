#pragma once

#include <string_view>

namespace quillow
{
namespace services
{

// The first decimal number in a typed text, forgiving about what surrounds
// it: "1,5" and "1.5" are both 1.5, "-.5" is -0.5, "1.2.3" stops at 1.2, and
// a text without digits gives 0. The text is UTF-8; only ASCII matters.
double firstNumber (std::string_view text) noexcept;

} // namespace services
} // namespace quillow
