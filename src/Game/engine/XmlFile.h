#pragma once

#include "platform/XmlText.h"

#include <cstddef>
#include <string>

class TiXmlDocument;

// XML documents of game and user files, read the one way every file is read:
// by aliased name ("DATA:preload.xml", "USER:pref.xml") through the
// data-file reader, and parsed by ParseXmlText (platform/XmlText.h).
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
// The same two for files a player may have made any size (a level's trigger
// file, a conversation): one longer than maxBytes is refused before it is
// parsed (one log line naming it and the cap) and reads as unreadable. The
// parse tree costs many times the file's bytes, so the cap is what bounds a
// load's memory.
bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document, size_t maxBytes);
bool LoadXmlFile(const std::string& aliased, TiXmlDocument& document, size_t maxBytes);
// A file by plain path, read fresh: only for the files found before or
// outside the aliases (the aliases file itself).
bool LoadXmlFileAtPath(const std::string& path, TiXmlDocument& document);
