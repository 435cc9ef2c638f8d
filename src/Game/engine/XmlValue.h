#pragma once

#include <string>

class TiXmlElement;

// The one reading of numbers and flags in our XML files (manifests, atlases,
// preferences, sounds, tables), so that every loader agrees on what a value
// means.
//
// Flags: true exactly when the text is "true", the form every writer of ours
// uses; "True", "yes" and "1" are false.
// Numbers: the leading number of the text as the C library reads it (blanks
// skipped, an optional sign, digits up to the first other character), so
// "12px" is 12. A value that is missing, empty or does not begin with a
// number keeps the caller's default, so a typo in a data file never turns a
// size into 0. (The preferences pass 0 for text without a number: their
// file has always been read that way.)
//
// A few attributes are declared as the XML library's own booleans (an atlas's
// "donotcache", an include's "debug", a binding's "repeat", a font's
// "mipmaps"): those keep TinyXML's reading, which XmlBoolAttribute repeats.
// It never calls the library's own QueryBoolAttribute, which asserts (aborting
// the game) on an empty value such as repeat="".
//
// Stateless and safe on any thread.

// --- texts (null is a missing value) ----------------------------------------
bool IsTrueText(const char* text);
int TextToInt(const char* text, int fallback);
// The same reading for callers that act only when a number is there: true,
// with value set, when the text begins with one; false and value untouched
// otherwise.
bool TextToIntIfNumber(const char* text, int& value);
float TextToFloat(const char* text, float fallback);
// True when the whole text (blanks around it aside) is one decimal integer:
// ids, where "12abc" must not name sprite 12.
bool TextToWholeInt(const char* text, long& value);

// --- attributes --------------------------------------------------------------
bool XmlFlagAttribute(const TiXmlElement* element, const char* name, bool fallback);
int XmlIntAttribute(const TiXmlElement* element, const char* name, int fallback);
float XmlFloatAttribute(const TiXmlElement* element, const char* name, float fallback);
// TinyXML's own typed query of a decimal attribute, where a format asks for
// it: the C library's scanf reading, which takes no number from a text such
// as "0x" (the reading above takes 0 from it). A missing or non-numeric value
// keeps the fallback; one past the float range is an infinity of its sign.
float XmlQueryFloatAttribute(const TiXmlElement* element, const char* name, float fallback);
// TinyXML's boolean attribute: text beginning with true/yes/1 or false/no/0
// in any letter case; other text, the empty text included, keeps the
// fallback.
bool XmlBoolAttribute(const TiXmlElement* element, const char* name, bool fallback);

// --- child elements ------------------------------------------------------------
// The text of the first child element with that name; null when there is no
// such child or its text is empty.
const char* XmlChildText(const TiXmlElement* parent, const char* name);
// Every text child of the element joined, CDATA sections included: text that
// is only blanks reads back only from such a section (XmlElementContent in
// StringUtil.h writes one), and a hand-edited file may split text around a
// comment. False when the element is null or holds no text child.
bool XmlElementText(const TiXmlElement* element, std::string& text);
