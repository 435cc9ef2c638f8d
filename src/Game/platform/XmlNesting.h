#pragma once

#include <cstddef>

// Files players edit or download can nest elements as deep as they like, and
// the XML parser and every reader that walks a tree recurse once per level:
// tens of thousands of nested groups overflow the stack. Text nested deeper
// than this is refused before it is parsed. Our own files nest a dozen levels
// at most; drawing programs stay well below a hundred.
constexpr int kMaxXmlNesting = 256;

// The deepest element nesting of the XML text, counting as the parser does
// (comments, CDATA sections, declarations and quoted attribute values do not
// nest), but stopping as soon as it passes `stopAfter`. Malformed text is
// measured as far as it goes; the count never falls below what the parser
// would reach.
int MeasureXmlNesting(const char* text, size_t length, int stopAfter = kMaxXmlNesting);
