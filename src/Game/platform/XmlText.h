#pragma once

class TiXmlDocument;

// The one parse of XML text. It lies below every reader of files, so that the
// platform stand-ins' own files (the Steam stand-in's statistics) are parsed
// as the game's are; engine/XmlFile.h reads files by aliased name and parses
// them here.

// Parses text already in memory. Line ends are folded to "\n" first, as
// TinyXML's own file loader does, so a file saved with CR LF reads the same.
//
// Every parse of the game goes through here, and two kinds of hostile text
// are dealt with here once: text nested deeper than kMaxXmlNesting is refused
// before it is parsed (logged; the parser and our tree walkers recurse once
// per level), and the parser never reads the caller's buffer, but a copy
// padded with NUL bytes, because TinyXML reads a few bytes past the end of
// some malformed text (a multi-byte character cut short by the end).
bool ParseXmlText(const char* text, TiXmlDocument& document);

// Leaves the document empty with TinyXML's "Failed to open file" error: what
// a reader reports for a file it could not read at all.
void MarkXmlUnreadable(TiXmlDocument& document);
