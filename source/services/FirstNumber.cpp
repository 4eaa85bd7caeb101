/*
 * Finds the first place where a number can start, then reads the sign, the digits and one decimal
 * separator by hand, so the result does not depend on the locale.
 */
#include "services/FirstNumber.h"

namespace quillow
{
namespace services
{
namespace
{
bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
bool isSeparator (char c) noexcept { return c == '.' || c == ','; }
bool isSign (char c) noexcept { return c == '+' || c == '-'; }

// A separator counts only with a digit right after it, so the full stop in "off. 5" is skipped and
// the number starts at the 5.
bool startsNumber (std::string_view text, std::size_t i) noexcept
{
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    return isDigit (c)
           || (isSign (c) && (isDigit (next) || isSeparator (next)))
           || (isSeparator (c) && isDigit (next));
}
} // namespace

double firstNumber (std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && ! startsNumber (text, i))
        ++i;

    if (i == text.size())
        return 0.0;

    double sign = 1.0;
    if (isSign (text[i]))
        sign = text[i++] == '-' ? -1.0 : 1.0;

    double value = 0.0;
    double weight = 0.0;
    bool inFraction = false; // a flag, not weight == 0, so very long fractions cannot underflow into integer digits

    for (; i < text.size(); ++i)
    {
        const char c = text[i];

        if (isDigit (c))
        {
            const int digit = c - '0';
            if (inFraction)
            {
                // "1.25" builds up as 1, then 2 * 0.1, then 5 * 0.01.
                value += digit * weight;
                weight *= 0.1;
            }
            else
            {
                value = value * 10.0 + digit;
            }
        }
        else if (isSeparator (c) && ! inFraction)
        {
            inFraction = true;
            weight = 0.1;
        }
        else
        {
            // A second separator ends the number too. Comma and point are alike, so "1,234.5"
            // gives 1.234.
            break;
        }
    }

    return sign * value;
}

} // namespace services
} // namespace quillow
