#pragma once

#include <cstddef>

// Files players edit or download can nest elements as deep as they like, and
// the XML parser and every reader that walks a tree recurse once per level:
// tens of thousands of nested groups overflow the stack. Text nested deeper
// than this is refused before it is parsed. Our own files nest a dozen levels
// at most; drawing programs stay well below a hundred.
constexpr int kMaxXmlNesting = 256;

// The deepest the XML parser (TinyXML) will recurse into the text, stopping
// as soon as it passes `stopAfter`. The walk follows the parser's own rules
// for where each piece of markup ends, not the XML standard's, since what
// matters is what the parser will do: an unclosed "<?a>" ends at its '>', a
// UTF-8 lead byte in text swallows the '<' after it, the parse stops at the
// first fault. `text` is exactly what the parser is given (line ends already
// folded); it ends at `length` or at its first NUL byte.
int MeasureXmlNesting(const char* text, size_t length, int stopAfter = kMaxXmlNesting);
