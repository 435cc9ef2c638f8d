#include "platform/XmlText.h"

#include "platform/PlatformLog.h"
#include "platform/XmlNesting.h"

#include <cstring>
#include <string>
#include <tinyxml.h>

namespace
{
// Past the text's end: more than the longest step TinyXML takes at once (a
// four-byte character).
constexpr size_t kParsePadding = 16;
} // namespace

bool ParseXmlText(const char* text, TiXmlDocument& document)
{
    document.Clear();
    document.ClearError();
    if (text == nullptr)
    {
        MarkXmlUnreadable(document);
        return false;
    }
    const size_t length = std::strlen(text);
    std::string padded;
    padded.reserve(length + kParsePadding);
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\r')
        {
            padded += '\n';
            if (p[1] == '\n')
                ++p;
        }
        else
            padded += *p;
    }
    // Measured on the very text the parser gets: a folded line end can
    // change where a multi-byte character ends.
    if (MeasureXmlNesting(padded.data(), padded.size()) > kMaxXmlNesting)
    {
        // The parser's error texts have none for this: the line says it.
        PlatformLogf("XML text nested deeper than %d elements refused", kMaxXmlNesting);
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    padded.append(kParsePadding, '\0');
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error())
        return false;
    if (document.RootElement() == nullptr)
    {
        // A declaration or comments alone: no document for any reader of ours.
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return true;
}

void MarkXmlUnreadable(TiXmlDocument& document)
{
    document.Clear();
    // TinyXML keeps the first error of a chain: clear before setting ours.
    document.ClearError();
    document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}
