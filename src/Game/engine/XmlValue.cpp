/*
 * Turns XML text into numbers, flags and strings, with the caller's fallback where nothing usable
 * is found. The attribute readers accept a null element and mostly pass the attribute's text, or
 * null, to the text converters, so the null and fallback rules sit in one place. Nothing is kept
 * between calls.
 */
#include "engine/XmlValue.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tinyxml.h>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

bool IsTrueText(const char* text)
{
    return text != nullptr && std::strcmp(text, "true") == 0;
}

bool TextToIntIfNumber(const char* text, int& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // Out of range clamps to the nearest int, as stream extraction does.
    value = parsed < INT_MIN ? INT_MIN : (parsed > INT_MAX ? INT_MAX : static_cast<int>(parsed));
    return true;
}

int TextToInt(const char* text, int fallback)
{
    // The fallback goes in first; TextToIntIfNumber overwrites it only when a number was read.
    int value = fallback;
    TextToIntIfNumber(text, value);
    return value;
}

float TextToFloat(const char* text, float fallback)
{
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return fallback;
    // Beyond a float is an infinity, as strtof has it; converting such a
    // double to float would be undefined.
    if (std::fabs(value) > FLT_MAX && std::isfinite(value))
        return value > 0.0 ? HUGE_VALF : -HUGE_VALF;
    // A text such as 1e400 is already infinite as a double and stays so here; 1e39 is finite as a
    // double and was caught above.
    return static_cast<float>(value);
}

bool TextToWholeInt(const char* text, long& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    // strtol skips blanks in front itself; those behind are skipped here, so "12 " passes while
    // "12 3" stops at the 3 and is refused.
    while (IsBlank(*end))
        ++end;
    if (*end != '\0')
        return false;
    value = parsed;
    return true;
}

bool XmlFlagAttribute(const TiXmlElement* element, const char* name, bool fallback)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    // A missing or empty value keeps the fallback, but any other text decides: "yes" gives false
    // even when the fallback is true.
    return text != nullptr && *text != '\0' ? IsTrueText(text) : fallback;
}

int XmlIntAttribute(const TiXmlElement* element, const char* name, int fallback)
{
    return TextToInt(element ? element->Attribute(name) : nullptr, fallback);
}

float XmlFloatAttribute(const TiXmlElement* element, const char* name, float fallback)
{
    return TextToFloat(element ? element->Attribute(name) : nullptr, fallback);
}

float XmlQueryFloatAttribute(const TiXmlElement* element, const char* name, float fallback)
{
    double value = 0.0;
    if (!element || element->QueryDoubleAttribute(name, &value) != TIXML_SUCCESS)
        return fallback;
    // Converting a double beyond a float would be undefined.
    if (std::fabs(value) > FLT_MAX && std::isfinite(value))
        return value > 0.0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

bool XmlBoolAttribute(const TiXmlElement* element, const char* name, bool fallback)
{
    const char* text = element ? element->Attribute(name) : nullptr;
    if (text == nullptr)
        return fallback;
    auto startsWith = [text](const char* word)
    {
        for (size_t i = 0; word[i]; ++i)
        {
            // A text shorter than the word ends the comparison at its terminating zero, which
            // matches no letter, so nothing past the end is read.
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i])
                return false;
        }
        return true;
    };
    if (startsWith("true") || startsWith("yes") || startsWith("1"))
        return true;
    if (startsWith("false") || startsWith("no") || startsWith("0"))
        return false;
    return fallback;
}

bool XmlElementText(const TiXmlElement* element, std::string& text)
{
    text.clear();
    bool any = false;
    for (const TiXmlNode* node = element ? element->FirstChild() : nullptr; node; node = node->NextSibling())
    {
        // Comments and child elements are passed over, so "a", a comment and "b" read back as
        // "ab".
        if (const TiXmlText* part = node->ToText())
        {
            text += part->ValueStr();
            any = true;
        }
    }
    return any;
}

const char* XmlChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    // GetText looks only at the first child node. The pointer returned belongs to the document and
    // must not outlive it.
    const char* text = child ? child->GetText() : nullptr;
    return text != nullptr && *text != '\0' ? text : nullptr;
}
