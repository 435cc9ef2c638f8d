#include "platform/XmlNesting.h"

#include <cstring>

namespace
{
// The position just after the first `end` at or after `from`; the text's end
// when there is none.
size_t SkipPast(const char* text, size_t length, size_t from, const char* end)
{
    const size_t endLength = strlen(end);
    for (size_t i = from; i + endLength <= length; ++i)
    {
        if (memcmp(text + i, end, endLength) == 0)
            return i + endLength;
    }
    return length;
}

bool StartsWith(const char* text, size_t length, size_t at, const char* prefix)
{
    const size_t prefixLength = strlen(prefix);
    return at + prefixLength <= length && memcmp(text + at, prefix, prefixLength) == 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
} // namespace

int MeasureXmlNesting(const char* text, size_t length, int stopAfter)
{
    int depth = 0;
    int deepest = 0;
    size_t i = 0;
    while (i < length)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }
        // Markup that holds no elements, whatever it contains.
        static const struct
        {
            const char* open;
            const char* close;
        } kFlat[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};
        bool flat = false;
        for (const auto& markup : kFlat)
        {
            if (StartsWith(text, length, i, markup.open))
            {
                i = SkipPast(text, length, i + strlen(markup.open), markup.close);
                flat = true;
                break;
            }
        }
        if (flat)
            continue;
        if (StartsWith(text, length, i, "</"))
        {
            if (depth > 0)
                --depth;
            i = SkipPast(text, length, i + 2, ">");
            continue;
        }
        // A start tag: to its '>', over quoted attribute values, which may
        // hold '>' themselves.
        size_t j = i + 1;
        bool selfClosing = false;
        while (j < length && text[j] != '>')
        {
            if (text[j] == '=')
            {
                ++j;
                while (j < length && IsBlank(text[j]))
                    ++j;
                if (j < length && (text[j] == '"' || text[j] == '\''))
                {
                    const char quote = text[j];
                    ++j;
                    while (j < length && text[j] != quote)
                        ++j;
                    if (j < length)
                        ++j;
                }
                continue;
            }
            selfClosing = text[j] == '/';
            ++j;
        }
        // An empty element is one level deeper too, for as long as it lasts.
        if (depth + 1 > deepest)
        {
            deepest = depth + 1;
            if (deepest > stopAfter)
                return deepest;
        }
        if (!selfClosing || j >= length)
            ++depth;
        i = j < length ? j + 1 : length;
    }
    return deepest;
}
