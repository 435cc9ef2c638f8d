#include "platform/XmlNesting.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
int Nesting(const std::string& text, int stopAfter = kMaxXmlNesting)
{
    return MeasureXmlNesting(text.data(), text.size(), stopAfter);
}

std::string Nested(const char* open, const char* close, int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}
} // namespace

TEST(XmlNesting, CountsWhatTheParserWouldNest)
{
    const struct
    {
        const char* text;
        int depth;
    } cases[] = {
        {"", 0},
        {"plain text", 0},
        {"<a/>", 1},
        {"<a></a><b></b>", 1},
        {"<a><b><c/></b></a>", 3},
        {"<?xml version=\"1.0\"?><!-- <x><y><z> --><a/>", 1},
        {"<a><![CDATA[<b><c><d>]]></a>", 1},
        {"<!DOCTYPE a><a x=\"/>\" y='<b>'><c/></a>", 2},
        {"<a x = \"1\"/><b x=1/>", 1},
        // Cut short: as deep as the text goes.
        {"<a><b><c", 3},
        {"<a><b x=\"unterminated", 2},
        {"</a></b><c/>", 1},
        // The parser's own rules: a "<?" ends at its '>', a '<' not followed
        // by a name starts no element, an entity is no markup.
        {"<?a><b><c/></b>", 2},
        {"<a><1><b/></a>", 2},
        {"<a>&#x3c;<b/></a>", 2},
        // It stops at the first fault: a repeated attribute, a wrong end tag,
        // text after the first element at the top.
        {"<a x='1' x='2'><b/></a>", 1},
        {"<a></b><c/></a>", 1},
        {"<!-- x --><a><b/></a>junk<c><d><e/></d></c>", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Nesting(c.text), c.depth) << c.text;
}

TEST(XmlNesting, StopsOnceBeyondTheLimit)
{
    EXPECT_EQ(Nesting(Nested("<g>", "</g>", kMaxXmlNesting)), kMaxXmlNesting);
    EXPECT_EQ(Nesting(Nested("<g>", "</g>", 40000)), kMaxXmlNesting + 1);
    EXPECT_EQ(Nesting(Nested("<g>", "</g>", 10), 3), 4);
}
