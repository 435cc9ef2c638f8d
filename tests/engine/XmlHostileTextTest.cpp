// Text from files players edit and share, shaped to break the parser or the
// readers behind it.
#include "engine/ConstantManager.h"
#include "engine/KeyBindings.h"
#include "engine/XmlFile.h"
#include "platform/XmlNesting.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <tinyxml.h>
#include <unistd.h>

namespace
{
// The text with its terminating NUL as the very last byte before a page that
// cannot be read: any read past the terminator faults.
class CTextBeforeGuardPage
{
public:
    explicit CTextBeforeGuardPage(const std::string& text) : m_page(size_t(sysconf(_SC_PAGESIZE)))
    {
        m_memory = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m_memory == MAP_FAILED)
            return;
        char* guard = static_cast<char*>(m_memory) + m_page;
        mprotect(guard, m_page, PROT_NONE);
        m_text = guard - (text.size() + 1);
        memcpy(m_text, text.c_str(), text.size() + 1);
    }
    ~CTextBeforeGuardPage()
    {
        if (m_memory != MAP_FAILED)
            munmap(m_memory, 2 * m_page);
    }
    const char* Text() const { return m_text; }

private:
    size_t m_page;
    void* m_memory = MAP_FAILED;
    char* m_text = nullptr;
};
} // namespace

// TinyXML steps over a multi-byte character in one go, even when the text ends
// inside it: a malformed attribute cut after a UTF-8 lead byte made it read
// past the end of the buffer it was given.
TEST(XmlHostileText, ParserNeverReadsPastTheEndOfTheText)
{
    const char* const texts[] = {
        "\x3c\x3f\x78\x6d\x6c\x3e\x3c\x73\x20\xff\x3d\x22\xea",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a b=\"\xf4",
        "<?xml?><a>\xe2",
        "<a><!-- \xf0",
    };
    for (const char* text : texts)
    {
        CTextBeforeGuardPage guarded(text);
        ASSERT_NE(guarded.Text(), nullptr);
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlText(guarded.Text(), document)) << text;
    }
}

// Tens of thousands of nested elements overflowed the stack, in the parser and
// in every reader that walks the tree; such text is refused unparsed.
TEST(XmlHostileText, TextNestedBeyondTheLimitIsRefusedBeforeParsing)
{
    auto nested = [](int levels)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<g>";
        for (int i = 0; i < levels; ++i)
            text += "</g>";
        return text;
    };
    {
        CLogCapture log;
        TiXmlDocument document;
        EXPECT_TRUE(ParseXmlText(nested(kMaxXmlNesting).c_str(), document));
        EXPECT_EQ(log.Text(), "");
    }
    CLogCapture log;
    TiXmlDocument document;
    EXPECT_FALSE(ParseXmlText(nested(kMaxXmlNesting + 1).c_str(), document));
    EXPECT_EQ(document.RootElement(), nullptr);
    EXPECT_EQ(log.Text(), "XML text nested deeper than 256 elements refused\n");

    // A constants file of 20,000 nested groups: refused, nothing read.
    CTempDir dir;
    CAliasScope alias("HOSTILE", dir.Path());
    dir.Write("deep.xml", "<constants>" +
                              nested(20000).insert(20000 * 3, "<constant id=\"x\" value=\"1\"/>") +
                              "</constants>");
    CConstantManager constants;
    constants.LoadIncludeFile("HOSTILE:deep.xml");
    EXPECT_FALSE(constants.Has("x"));
}

// The nesting check once skipped markup by the XML standard's rules while the
// parser ends it by its own: an unclosed "<?a" hid every element after it
// (the parser ends it at its '>'), and so did a comment, or a quoted value,
// whose opening a UTF-8 lead byte before it swallows. Each of these overflowed
// the stack of every reader, a damaged "pref.xml" at every start.
TEST(XmlHostileText, MarkupTheParserEndsEarlyHidesNoNesting)
{
    auto repeat = [](const std::string& unit, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"unclosed processing instruction", "<?a>" + repeat("<g>", 40000)},
        {"unclosed declaration", "<?xml >" + repeat("<g>", 40000)},
        {"lead byte before a comment", "\xef\xbb\xbf<r>" + repeat("\xe0<!--<a>", 40000)},
        {"lead byte in a quoted value",
         "<?xml version=\"1.0\"?><r a=\"\xe0\"><!-- \">" + repeat("<g>", 40000)},
    };
    for (const auto& c : cases)
    {
        CLogCapture log;
        TiXmlDocument document;
        EXPECT_FALSE(ParseXmlText(c.text.c_str(), document)) << c.what;
        EXPECT_EQ(log.Text(), "XML text nested deeper than 256 elements refused\n") << c.what;
    }
}

// An empty boolean attribute made the XML library assert, which aborted the
// game on a key binding or constants file edited by hand.
TEST(XmlHostileText, EmptyBooleanAttributesKeepTheirDefaults)
{
    CTempDir dir;
    CAliasScope alias("HOSTILE", dir.Path());
    dir.Write("keys.xml", "<KeyBindings><InEvent key=\"SDLK_a\"><OutEvent id=\"x\" repeat=\"\"/></InEvent>"
                          "</KeyBindings>");
    CKeyBindings bindings(nullptr);
    ASSERT_TRUE(bindings.LoadFile("HOSTILE:keys.xml"));
    ASSERT_EQ(bindings.GetBindings().size(), 1u);
    EXPECT_FALSE(bindings.GetBindings().begin()->second.second.repeat);

    dir.Write("constants.xml", "<constants><include debug=\"\">HOSTILE:more.xml</include></constants>");
    dir.Write("more.xml", "<constants><constant id=\"more\" value=\"1\"/></constants>");
    CConstantManager constants;
    constants.LoadIncludeFile("HOSTILE:constants.xml");
    EXPECT_TRUE(constants.Has("more"));
}
