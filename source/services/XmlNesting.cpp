/*
 * Scans raw text in front of a recursive reader and answers yes or no without building a tree or
 * allocating. The nesting check jumps from one '<' to the next, and two helpers return the
 * position just past each construct, or the end of the text when it is unterminated, so malformed
 * input still ends the scan. The declaration and UTF-8 checks are separate passes. No state is
 * shared, so the functions can be called in any order and from any thread.
 */
#include "services/XmlNesting.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace quillow
{
namespace services
{
namespace
{
// Position just after `terminator`, searched from `from`; the end when missing.
size_t after (std::string_view text, size_t from, std::string_view terminator) noexcept
{
    const auto found = text.find (terminator, from);
    return found == std::string_view::npos ? text.size() : found + terminator.size();
}

// Position just after the '>' closing the tag that starts at `from`, with
// quoted attribute values skipped; `selfClosing` tells whether it was "/>".
size_t afterTag (std::string_view text, size_t from, bool& selfClosing) noexcept
{
    char quote = 0;

    for (auto i = from; i < text.size(); ++i)
    {
        const auto c = text[i];

        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            // `from` is just past the '<', so `i > from` keeps the look back inside the tag. In
            // "<a/>" the '>' is at 3 and text[2] is '/', so the tag is self-closing.
            selfClosing = i > from && text[i - 1] == '/';
            return i + 1;
        }
    }

    selfClosing = false;
    return text.size();
}
} // namespace

bool xmlNestsDeeperThan (std::string_view text, int limit) noexcept
{
    int depth = 0;

    // find returns npos when no '<' is left, which is larger than any size and so ends the loop.
    for (size_t i = text.find ('<'); i < text.size(); i = text.find ('<', i))
    {
        const auto rest = text.substr (i);

        if (rest.starts_with ("<!--"))
            i = after (text, i, "-->");
        else if (rest.starts_with ("<![CDATA["))
            i = after (text, i, "]]>");
        else if (rest.starts_with ("<?"))
            i = after (text, i, "?>");
        else if (rest.starts_with ("<!"))
            i = after (text, i, ">");
        else if (rest.starts_with ("</"))
        {
            i = after (text, i, ">");
            // A stray closing tag must not take the depth below zero, or later elements would be
            // measured too shallow.
            depth = depth > 0 ? depth - 1 : 0;
        }
        else
        {
            bool selfClosing = false;
            i = afterTag (text, i + 1, selfClosing);

            // An empty element is one level deeper too, if only while it is read.
            if (depth + 1 > limit)
                return true;

            if (! selfClosing)
                ++depth;
        }
    }

    return false;
}

bool xmlHasUnsafeDeclaration (std::string_view text) noexcept
{
    const auto first = text.find ("<?");
    if (first == std::string_view::npos)
        return false;
    // Only whitespace may come before the declaration, and a second "<?" anywhere is refused.
    if (first != text.find_first_not_of (" \t\r\n") || text.find ("<?", first + 2) != std::string_view::npos)
        return true;

    const auto end = text.find ("?>", first);
    if (end == std::string_view::npos)
        return true;
    const auto declaration = text.substr (first, end - first);
    // Plain char may be signed, so a byte such as 0xC3 would compare as negative without the cast.
    return std::any_of (declaration.begin(), declaration.end(), [] (char c) { return (unsigned char) c >= 0x80; });
}

bool isReadableUtf8 (std::string_view text) noexcept
{
    if (! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto lead = (unsigned char) text[i];
        const int following = lead < 0x80 ? 0 : (lead & 0xe0) == 0xc0 ? 1
                                            : (lead & 0xf0) == 0xe0   ? 2
                                            : (lead & 0xf8) == 0xf0   ? 3
                                                                      : -1;
        // The remaining size includes the lead byte: E2 82 at the end leaves 2 bytes but needs 2
        // more after the lead, so it is refused.
        if (following < 0 || (size_t) following >= text.size() - i)
            return false;
        for (int k = 0; k < following; ++k)
            if (((unsigned char) text[++i] & 0xc0) != 0x80)
                return false;
    }
    return true;
}
} // namespace services
} // namespace quillow
