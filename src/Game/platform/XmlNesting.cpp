#include "platform/XmlNesting.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <tinyxml.h>
#include <vector>

namespace
{
// Where TinyXML's parse of a node returns a null pointer: every caller up the
// chain gives up, and so does the walk.
constexpr size_t kFailed = static_cast<size_t>(-1);

enum EXmlEncoding
{
    XE_UNKNOWN,
    XE_UTF8,
    XE_LEGACY,
};

enum EXmlNode
{
    XN_NONE,
    XN_DECLARATION,
    XN_COMMENT,
    XN_CDATA,
    XN_UNKNOWN,
    XN_ELEMENT,
};

// Walks the text step by step as TinyXML 2.6 parses it, with a counter where
// the parser recurses. Every rule that decides where a piece of markup ends
// is the parser's own, odd ones included: a "<?" or "<!" ends at the first
// '>', a lead byte of a UTF-8 sequence swallows the bytes after it (a '<' or
// a quote among them), a node that fails stops the whole parse. A walk that
// skipped by the usual XML rules instead would miss elements the parser
// goes into.
class CParseWalk
{
public:
    CParseWalk(const char* text, size_t length, int stopAfter)
        : m_text(text), m_length(length), m_stopAfter(stopAfter),
          m_condense(TiXmlBase::IsWhiteSpaceCondensed())
    {
    }

    // TiXmlDocument::Parse.
    int Run()
    {
        if (At(0) == 0)
            return 0;
        if (At(0) == 0xEF && At(1) == 0xBB && At(2) == 0xBF)
            m_encoding = XE_UTF8;
        size_t p = SkipWhiteSpace(0);
        while (!Ends(p))
        {
            const EXmlNode kind = Identify(p);
            if (kind == XN_NONE)
                break;
            std::string encoding;
            p = kind == XN_ELEMENT ? Element(p)
                                   : Other(kind, p, m_encoding == XE_UNKNOWN ? &encoding : nullptr);
            if (m_stopped)
                break;
            if (m_encoding == XE_UNKNOWN && kind == XN_DECLARATION)
                m_encoding = EncodingNamed(encoding.c_str());
            p = SkipWhiteSpace(p);
        }
        return m_deepest;
    }

private:
    unsigned char At(size_t p) const { return p < m_length ? static_cast<unsigned char>(m_text[p]) : 0; }
    // The parser's test "!p || !*p".
    bool Ends(size_t p) const { return p == kFailed || At(p) == 0; }

    static bool IsWhiteSpace(unsigned char c) { return isspace(c) || c == '\n' || c == '\r'; }
    static bool IsAlpha(unsigned char c) { return c < 127 ? isalpha(c) != 0 : true; }
    static bool IsAlphaNum(unsigned char c) { return c < 127 ? isalnum(c) != 0 : true; }
    static bool IsNameChar(unsigned char c)
    {
        return IsAlphaNum(c) || c == '_' || c == '-' || c == '.' || c == ':';
    }

    static EXmlEncoding EncodingNamed(const char* name)
    {
        if (*name == 0)
            return XE_UTF8;
        for (const char* utf8 : {"utf-8", "utf8"})
        {
            const size_t length = strlen(utf8);
            if (strlen(name) >= length &&
                std::equal(utf8, utf8 + length, name,
                           [](char a, char b) { return a == tolower(static_cast<unsigned char>(b)); }))
                return XE_UTF8;
        }
        return XE_LEGACY;
    }

    // Whether the text at p begins with `tag` (ASCII; `ignoreCase` folds the
    // text's ASCII letters).
    bool StartsWith(size_t p, const char* tag, bool ignoreCase = false) const
    {
        if (Ends(p))
            return false;
        for (; *tag; ++tag, ++p)
        {
            unsigned char c = At(p);
            if (c == 0)
                return false;
            if (ignoreCase && c < 128)
                c = static_cast<unsigned char>(tolower(c));
            if (c != static_cast<unsigned char>(*tag))
                return false;
        }
        return true;
    }

    size_t SkipWhiteSpace(size_t p) const
    {
        if (Ends(p))
            return kFailed;
        while (At(p))
        {
            // In UTF-8 the byte-order mark and two non-characters count as
            // blanks.
            if (m_encoding == XE_UTF8 && At(p) == 0xEF &&
                ((At(p + 1) == 0xBB && At(p + 2) == 0xBF) ||
                 (At(p + 1) == 0xBF && (At(p + 2) == 0xBE || At(p + 2) == 0xBF))))
            {
                p += 3;
                continue;
            }
            if (!IsWhiteSpace(At(p)))
                break;
            ++p;
        }
        return p;
    }

    size_t ReadName(size_t p) const
    {
        if (Ends(p) || !(IsAlpha(At(p)) || At(p) == '_'))
            return kFailed;
        while (At(p) && IsNameChar(At(p)))
            ++p;
        return p;
    }

    // The position of the first `c` at or after p, before the text's end.
    size_t Find(size_t p, char c) const
    {
        for (; At(p); ++p)
        {
            if (At(p) == static_cast<unsigned char>(c))
                return p;
        }
        return kFailed;
    }

    // One character of text, an entity or (in UTF-8) a whole sequence;
    // `value` gets what it stands for where the caller needs it.
    size_t GetChar(size_t p, std::string* value) const
    {
        const int length = m_encoding == XE_UTF8 ? TiXmlBase::utf8ByteTable[At(p)] : 1;
        if (length == 1)
        {
            if (At(p) == '&')
                return GetEntity(p, value);
            if (value)
                *value += static_cast<char>(At(p));
            return p + 1;
        }
        if (length == 0)
            return kFailed;
        if (value)
        {
            for (int i = 0; i < length && At(p + i); ++i)
                *value += static_cast<char>(At(p + i));
        }
        return p + length;
    }

    size_t GetEntity(size_t p, std::string* value) const
    {
        if (At(p + 1) == '#' && At(p + 2))
        {
            const bool hex = At(p + 2) == 'x';
            if (hex && !At(p + 3))
                return kFailed;
            const size_t end = Find(p + (hex ? 3 : 2), ';');
            if (end == kFailed)
                return kFailed;
            // Digits are read back from the ';' to the first 'x' (or '#').
            unsigned long code = 0;
            unsigned long scale = 1;
            for (size_t q = end - 1; At(q) != (hex ? 'x' : '#'); --q)
            {
                const unsigned char c = At(q);
                unsigned long digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    return kFailed;
                code += scale * digit;
                scale *= hex ? 16 : 10;
            }
            if (value)
                *value += static_cast<char>(code);
            return end + 1;
        }
        static const struct
        {
            const char* text;
            char character;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& entity : kEntities)
        {
            if (StartsWith(p, entity.text))
            {
                if (value)
                    *value += entity.character;
                return p + strlen(entity.text);
            }
        }
        // An '&' that starts no entity is stepped over and left out.
        return p + 1;
    }

    // Text up to and past `end`; failed when nothing follows it.
    size_t ReadText(size_t p, const char* end, bool trimWhiteSpace, std::string* value) const
    {
        if (!trimWhiteSpace || !m_condense)
        {
            while (!Ends(p) && !StartsWith(p, end))
                p = GetChar(p, value);
        }
        else
        {
            p = SkipWhiteSpace(p);
            while (!Ends(p) && !StartsWith(p, end))
                p = IsWhiteSpace(At(p)) ? p + 1 : GetChar(p, nullptr);
        }
        if (!Ends(p))
            p += strlen(end);
        return Ends(p) ? kFailed : p;
    }

    // TiXmlAttribute::Parse.
    size_t Attribute(size_t p, std::string_view* name, std::string* value) const
    {
        p = SkipWhiteSpace(p);
        if (Ends(p))
            return kFailed;
        const size_t nameStart = p;
        p = ReadName(p);
        if (Ends(p))
            return kFailed;
        if (name)
            *name = std::string_view(m_text + nameStart, p - nameStart);
        p = SkipWhiteSpace(p);
        if (Ends(p) || At(p) != '=')
            return kFailed;
        p = SkipWhiteSpace(p + 1);
        if (Ends(p))
            return kFailed;
        if (value)
            value->clear();
        if (At(p) == '\'')
            return ReadText(p + 1, "'", false, value);
        if (At(p) == '"')
            return ReadText(p + 1, "\"", false, value);
        while (!Ends(p) && !IsWhiteSpace(At(p)) && At(p) != '/' && At(p) != '>')
        {
            if (At(p) == '\'' || At(p) == '"')
                return kFailed;
            if (value)
                *value += static_cast<char>(At(p));
            ++p;
        }
        return p;
    }

    EXmlNode Identify(size_t p) const
    {
        p = SkipWhiteSpace(p);
        if (Ends(p) || At(p) != '<')
            return XN_NONE;
        if (StartsWith(p, "<?xml", true))
            return XN_DECLARATION;
        if (StartsWith(p, "<!--"))
            return XN_COMMENT;
        if (StartsWith(p, "<![CDATA["))
            return XN_CDATA;
        if (StartsWith(p, "<!"))
            return XN_UNKNOWN;
        if (IsAlpha(At(p + 1)) || At(p + 1) == '_')
            return XN_ELEMENT;
        return XN_UNKNOWN;
    }

    // A node that holds no elements; `encoding` gets a declaration's
    // encoding.
    size_t Other(EXmlNode kind, size_t p, std::string* encoding) const
    {
        switch (kind)
        {
        case XN_DECLARATION:
            p = SkipWhiteSpace(p);
            if (!StartsWith(p, "<?xml", true))
                return kFailed;
            p += 5;
            while (!Ends(p))
            {
                if (At(p) == '>')
                    return p + 1;
                p = SkipWhiteSpace(p);
                if (StartsWith(p, "version", true) || StartsWith(p, "standalone", true))
                    p = Attribute(p, nullptr, nullptr);
                else if (StartsWith(p, "encoding", true))
                    p = Attribute(p, nullptr, encoding);
                else
                {
                    while (!Ends(p) && At(p) != '>' && !IsWhiteSpace(At(p)))
                        ++p;
                }
            }
            return kFailed;
        case XN_COMMENT:
            p = SkipWhiteSpace(p);
            if (!StartsWith(p, "<!--"))
                return kFailed;
            p += 4;
            while (!Ends(p) && !StartsWith(p, "-->"))
                ++p;
            return Ends(p) ? p : p + 3;
        case XN_CDATA:
            if (!StartsWith(p, "<![CDATA["))
                return kFailed;
            p += 9;
            while (!Ends(p) && !StartsWith(p, "]]>"))
                ++p;
            return ReadText(p, "]]>", false, nullptr);
        case XN_UNKNOWN:
            p = SkipWhiteSpace(p);
            if (Ends(p) || At(p) != '<')
                return kFailed;
            ++p;
            while (!Ends(p) && At(p) != '>')
                ++p;
            return At(p) == '>' ? p + 1 : p;
        default:
            return kFailed;
        }
    }

    // A start tag up to and past its '>' or "/>".
    size_t StartTag(size_t p, std::string_view& name, bool& empty)
    {
        p = SkipWhiteSpace(p);
        if (Ends(p) || At(p) != '<')
            return kFailed;
        p = SkipWhiteSpace(p + 1);
        const size_t nameStart = p;
        p = ReadName(p);
        if (Ends(p))
            return kFailed;
        name = std::string_view(m_text + nameStart, p - nameStart);
        // The parser refuses the second attribute of a name; nothing inside
        // the element is read either way, so the names are checked once the
        // tag is read.
        m_attributeNames.clear();
        while (!Ends(p))
        {
            p = SkipWhiteSpace(p);
            if (Ends(p))
                return kFailed;
            if (At(p) == '/' || At(p) == '>')
            {
                empty = At(p) == '/';
                if (empty && At(++p) != '>')
                    return kFailed;
                std::sort(m_attributeNames.begin(), m_attributeNames.end());
                if (std::adjacent_find(m_attributeNames.begin(), m_attributeNames.end()) !=
                    m_attributeNames.end())
                    return kFailed;
                return p + 1;
            }
            std::string_view attribute;
            p = Attribute(p, &attribute, nullptr);
            if (Ends(p))
                return kFailed;
            m_attributeNames.push_back(attribute);
        }
        return kFailed;
    }

    // TiXmlElement::ReadValue up to the next child element or end tag, the
    // position of its '<'.
    size_t Content(size_t p) const
    {
        size_t withWhiteSpace = p;
        p = SkipWhiteSpace(p);
        while (!Ends(p))
        {
            if (At(p) != '<')
            {
                p = ReadText(m_condense ? p : withWhiteSpace, "<", true, nullptr);
                p = Ends(p) ? kFailed : p - 1;
            }
            else
            {
                if (StartsWith(p, "</"))
                    return p;
                const EXmlNode kind = Identify(p);
                if (kind == XN_ELEMENT)
                    return p;
                p = Other(kind, p, nullptr);
            }
            withWhiteSpace = p;
            p = SkipWhiteSpace(p);
        }
        return kFailed;
    }

    size_t EndTag(size_t p, std::string_view name) const
    {
        if (!StartsWith(p, "</"))
            return kFailed;
        p += 2;
        for (const char c : name)
        {
            if (At(p++) != static_cast<unsigned char>(c))
                return kFailed;
        }
        p = SkipWhiteSpace(p);
        return !Ends(p) && At(p) == '>' ? p + 1 : kFailed;
    }

    // TiXmlElement::Parse, whose recursion through ReadValue is the stack
    // this counts.
    size_t Element(size_t p)
    {
        m_open.clear();
        for (;;)
        {
            const int depth = static_cast<int>(m_open.size()) + 1;
            if (depth > m_deepest)
            {
                m_deepest = depth;
                if (m_deepest > m_stopAfter)
                {
                    m_stopped = true;
                    return kFailed;
                }
            }
            std::string_view name;
            bool empty = false;
            p = StartTag(p, name, empty);
            if (p == kFailed)
                return kFailed;
            if (!empty)
                m_open.push_back(name);
            else if (m_open.empty())
                return p;
            for (;;)
            {
                p = Content(p);
                if (p == kFailed)
                    return kFailed;
                if (At(p + 1) != '/')
                    break;
                p = EndTag(p, m_open.back());
                if (p == kFailed)
                    return kFailed;
                m_open.pop_back();
                if (m_open.empty())
                    return p;
            }
        }
    }

    const char* m_text;
    size_t m_length;
    int m_stopAfter;
    bool m_condense;
    EXmlEncoding m_encoding = XE_UNKNOWN;
    int m_deepest = 0;
    bool m_stopped = false;
    std::vector<std::string_view> m_open;
    std::vector<std::string_view> m_attributeNames;
};
} // namespace

int MeasureXmlNesting(const char* text, size_t length, int stopAfter)
{
    return CParseWalk(text, length, stopAfter).Run();
}
