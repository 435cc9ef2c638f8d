#pragma once

#include <string>

class TiXmlDocument;

// XML documents of game and user files, read the one way every file is read:
// by aliased name ("DATA:preload.xml", "USER:pref.xml") through the
// data-file reader.
//
// Each returns false when the file cannot be read or is not well-formed XML.
// Nothing is logged here; the document's ErrorDesc says which ("Failed to
// open file" for one that cannot be read), so the caller's one log line names
// the file and the reason. A malformed document still holds the tree read up
// to the fault, for readers of hand-edited files that use what is left.
//
//   TiXmlDocument document;
//   if (!LoadXmlDataFile("DATA:includes/game/tweaks.xml", document))
//       log.Printf("Tweaks: %s", document.ErrorDesc());

// A shipped data file through the cached, hash-checked reader: read once per
// run, shared by every later load of the same name.
bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document);
// A file read fresh on every call: user files and files rewritten during a
// run.
bool LoadXmlFile(const std::string& aliased, TiXmlDocument& document);
// Writes the document as TinyXML's file writer lays it out, through the
// atomic-file helper: a crash leaves the old file or the new one, never half.
// False (logged) when it cannot be written.
bool SaveXmlFile(const std::string& path, const TiXmlDocument& document);
// A file by plain path, read fresh: only for the files found before or
// outside the aliases (the aliases file itself, the platform stand-ins').
bool LoadXmlFileAtPath(const std::string& path, TiXmlDocument& document);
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
