#pragma once

#include <map>
#include <string>

// Text conversions used wherever numbers and flags travel as text (parameter
// maps, XML attributes, SVG styles). Stateless and safe on any thread.

std::string IntToString(int value);
inline std::string IntToStringB(int value)
{
    return IntToString(value);
}
// The default stream form: at most six significant digits, as %g chooses.
std::string FloatToString(float value);
std::string BoolToString(bool value);
inline std::string BoolToStringB(bool value)
{
    return BoolToString(value);
}

// The float's bit pattern in lower-case hex with "0x"; the pattern 0 is "0".
std::string FloatToHexString(float value);
// Exact inverse of FloatToHexString. Only the low 32 bits of a longer number
// count; text with no hex digits gives 0.0.
float HexStringToFloat(const std::string& text);

// Like stream extraction: white space skipped, optional sign, digits up to the
// first other character. Text that starts with no number gives 0.
int StringToInt(const std::string& text);

bool StartsWith(const std::string& text, const std::string& prefix);
// The text without the prefix's length of leading characters (empty when the
// text is shorter).
std::string AfterPrefix(const std::string& text, const std::string& prefix);

// The text cut to at most maxBytes bytes without splitting a UTF-8 character.
std::string CutUtf8(const std::string& text, size_t maxBytes);

// 1234567 -> "1,234,567"; negative values get a leading "-".
std::string FormatWithCommas(int value);

// Splits "k=v k2=v2" (or "k:v;k2:v2") into the map. An item without the key
// separator is stored under the empty key; an item with an empty key is dropped.
// Nothing is trimmed.
void ParseKeyValuePairs(const std::string& text, std::map<std::string, std::string>& out, char itemSeparator,
                        char keySeparator);

// Text made safe for an XML attribute or element: the five special characters
// become entities, and every blank, tab or line break that a reader would fold
// or drop is written as a character reference, so the text reads back exactly
// (a profile name may hold any character).
std::string EscapeXml(const std::string& text);
// An element's content that reads back as exactly this text, even when it is
// only white space: EscapeXml's text, or a CDATA section for blank text.
// Read it back with every text child of the element joined.
std::string XmlElementContent(const std::string& text);
