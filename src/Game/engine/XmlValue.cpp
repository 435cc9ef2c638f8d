#include "engine/XmlValue.h"

#include <cerrno>
#include <climits>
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

int TextToInt(const char* text, int fallback)
{
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text)
        return fallback;
    // Out of range clamps to the nearest int, as stream extraction does.
    return value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : static_cast<int>(value));
}

float TextToFloat(const char* text, float fallback)
{
    if (text == nullptr)
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text ? fallback : static_cast<float>(value);
}

bool TextToWholeInt(const char* text, long& value)
{
    if (text == nullptr)
        return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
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

bool XmlBoolAttribute(const TiXmlElement* element, const char* name, bool fallback)
{
    bool value = fallback;
    if (element != nullptr && element->QueryBoolAttribute(name, &value) != TIXML_SUCCESS)
        value = fallback;
    return value;
}

const char* XmlChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    const char* text = child ? child->GetText() : nullptr;
    return text != nullptr && *text != '\0' ? text : nullptr;
}
