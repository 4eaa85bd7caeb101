#pragma once

#include <string_view>

namespace quillow
{
namespace services
{
// True when the elements of an XML text nest more than `limit` deep. The
// framework's XML reader and the value tree recurse once per level, so a
// state block from an untrusted source is measured before it is parsed.
// Comments, CDATA sections, declarations and quoted attribute values are
// skipped; text that is not well-formed is measured as far as it goes.
bool xmlNestsDeeperThan (std::string_view text, int limit) noexcept;

// True when the text has an XML declaration that the framework's reader does
// not take safely: one anywhere but at the start (it can loop for ever on one
// inside a tag), one without an end, or one with other than ASCII characters
// (it reads past the end of the text). Saved states and presets have none such.
bool xmlHasUnsafeDeclaration (std::string_view text) noexcept;

// True when the text is UTF-8 the framework's reader can take: its own check
// (overlong forms, surrogates) passes, and every multi-byte sequence is
// complete, which that check does not make sure of; with a broken one the
// reader runs past the end of the text.
bool isReadableUtf8 (std::string_view text) noexcept;
} // namespace services
} // namespace quillow
