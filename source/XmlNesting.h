#pragma once

#include <string_view>

// True when the elements of an XML text nest more than `limit` deep. The
// framework's XML reader and the value tree recurse once per level, so a
// state block from an untrusted source is measured before it is parsed.
// Comments, CDATA sections, declarations and quoted attribute values are
// skipped; text that is not well-formed is measured as far as it goes.
bool xmlNestsDeeperThan (std::string_view text, int limit) noexcept;

// True when "<?" appears anywhere but at the start of the text. The
// framework's XML reader can loop for ever on a declaration inside a tag, and
// no saved state or preset has one anywhere else.
bool xmlHasLateDeclaration (std::string_view text) noexcept;
