/*
 * Checks the conversions between values and text: numbers, floats as hex bit patterns, prefixes,
 * UTF-8 cuts, digit grouping, key and value lists, and XML escaping. The tests call free functions
 * directly and share no state, so they can run in any order. Longer lists of inputs sit in local
 * tables that one loop walks, so a new case is one more row. Where a float must survive exactly,
 * the tests compare FloatBits, because == takes -0 for 0 and fails for NaN.
 */
#include "engine/StringUtil.h"

#include "engine/MathUtil.h"

#include <climits>
#include <gtest/gtest.h>
#include <limits>
#include <tinyxml.h>

TEST(StringUtil, NumbersAndFlagsToText)
{
    EXPECT_EQ(IntToString(-7), "-7");
    EXPECT_EQ(IntToStringB(42), "42");
    // Decimal text keeps six significant digits and so loses precision: 0.3f is stored as about
    // 0.300000012 and prints as 0.3, while 1234567 comes out rounded as 1.23457e+06.
    EXPECT_EQ(FloatToString(0.3f), "0.3");
    EXPECT_EQ(FloatToString(1.0f), "1");
    EXPECT_EQ(FloatToString(1234567.0f), "1.23457e+06");
    EXPECT_EQ(BoolToString(false), "false");
    EXPECT_EQ(BoolToStringB(true), "true");
}

TEST(StringUtil, HexFloatsRoundTripExactly)
{
    EXPECT_EQ(FloatToHexString(1.0f), "0x3f800000");
    // Only the all-zero pattern goes without the 0x prefix; -0.0f has its sign bit set and is
    // written in full.
    EXPECT_EQ(FloatToHexString(0.0f), "0");
    EXPECT_EQ(FloatToHexString(-0.0f), "0x80000000");
    EXPECT_EQ(HexStringToFloat("0x3f800000"), 1.0f);
    EXPECT_EQ(HexStringToFloat("0"), 0.0f);
    EXPECT_EQ(FloatBits(HexStringToFloat("0x80000000")), 0x80000000u);
    // Leading blanks, a capital X and a missing prefix are all accepted, and the digits are read
    // as hex either way.
    EXPECT_EQ(HexStringToFloat("  0X3F800000"), 1.0f);
    EXPECT_EQ(HexStringToFloat("3f800000"), 1.0f);
    // These sit at the edges of the format: -1e-38f is already subnormal, as the smallest normal
    // float is about 1.18e-38, and denorm_min has just the lowest bit set.
    for (float f : {3.14159f, -1e-38f, std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()})
        EXPECT_EQ(FloatBits(HexStringToFloat(FloatToHexString(f))), FloatBits(f)) << f;
    // The low bits 0x1234 are a NaN payload, which must come back unchanged too.
    const float nan = FloatFromBits(0x7fc01234u);
    EXPECT_EQ(FloatBits(HexStringToFloat(FloatToHexString(nan))), 0x7fc01234u);
}

TEST(StringUtil, StringToIntReadsLikeAStream)
{
    // Reading stops at the first character that is no digit. Text without a leading number gives
    // 0, so a caller cannot tell "abc" from "0".
    EXPECT_EQ(StringToInt(" 42abc"), 42);
    EXPECT_EQ(StringToInt("-17"), -17);
    EXPECT_EQ(StringToInt("+3"), 3);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt(""), 0);
}

TEST(StringUtil, Prefixes)
{
    EXPECT_TRUE(StartsWith("StartChallenge:3", "StartChallenge:"));
    EXPECT_EQ(AfterPrefix("StartChallenge:3", "StartChallenge:"), "3");
    EXPECT_FALSE(StartsWith("Start", "StartChallenge:"));
    EXPECT_TRUE(StartsWith("anything", ""));
    // Text that lacks the prefix gives an empty string; a plain substr(3) on these two characters
    // would throw.
    EXPECT_EQ(AfterPrefix("ab", "abc"), "");
}

TEST(StringUtil, CutUtf8KeepsWholeCharacters)
{
    const struct
    {
        const char* text;
        // Counted in bytes, not characters: two three-byte characters cut at 5 leave only the
        // first, 3 bytes long.
        size_t maxBytes;
        const char* cut;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        // "é" is two bytes, "€" three, "😀" four: a cut inside one drops it.
        {"a\xc3\xa9", 2, "a"},
        {"a\xc3\xa9", 3, "a\xc3\xa9"},
        {"\xe2\x82\xac\xe2\x82\xac", 5, "\xe2\x82\xac"},
        {"\xf0\x9f\x98\x80x", 3, ""},
        // Stray continuation bytes at the start are all dropped too.
        {"\x80\x80\x80", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutUtf8(c.text, c.maxBytes), c.cut) << c.text << " " << c.maxBytes;
}

TEST(StringUtil, FormatWithCommas)
{
    // 1000005 shows that inner groups keep their zeros. INT_MIN has no positive counterpart in an
    // int, so its digits cannot be had by simply negating it.
    const struct
    {
        int value;
        const char* text;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1234567, "1,234,567"},
                 {1000005, "1,000,005"},
                 {-1234, "-1,234"},
                 {INT_MIN, "-2,147,483,648"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatWithCommas(c.value), c.text);
}

TEST(StringUtil, KeyValuePairs)
{
    std::map<std::string, std::string> blank;
    // Only the first '=' splits a pair, so b gets "2=3". "=x" stores x under the empty key, then
    // "y", which has no '=', goes under the same key and replaces it.
    ParseKeyValuePairs("a=1 b=2=3  =x y", blank, ' ', '=');
    const std::map<std::string, std::string> expected{{"a", "1"}, {"b", "2=3"}, {"", "y"}};
    EXPECT_EQ(blank, expected);

    std::map<std::string, std::string> style;
    // The separator at the end adds no empty entry.
    ParseKeyValuePairs("fill:#ff0000;stroke:none;", style, ';', ':');
    const std::map<std::string, std::string> expectedStyle{{"fill", "#ff0000"}, {"stroke", "none"}};
    EXPECT_EQ(style, expectedStyle);

    // Entries already in the map stay, and keys are not trimmed, so " fill" becomes a second key
    // beside "fill".
    std::map<std::string, std::string> replaced{{"fill", "old"}};
    ParseKeyValuePairs(" fill:new", replaced, ';', ':');
    EXPECT_EQ(replaced.at(" fill"), "new");
    EXPECT_EQ(replaced.at("fill"), "old");

    std::map<std::string, std::string> empty;
    ParseKeyValuePairs("", empty, ';', ':');
    EXPECT_TRUE(empty.empty());
}

TEST(StringUtil, EscapedTextReadsBackExactlyAsAttributeAndElement)
{
    for (const std::string text :
         {"plain", "<Tom & \"Jerry\">", "it's", "  two  blanks  ", "tab\there", "line\nbreak\r\n", " ", ""})
    {
        // By default TinyXML condenses raw white space in element text, so the escaped form has to
        // protect blanks and line ends as well as the markup characters.
        const std::string xml = "<a v=\"" + EscapeXml(text) + "\">" + EscapeXml(text) + "</a>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_FALSE(document.Error()) << xml;
        const TiXmlElement* a = document.RootElement();
        EXPECT_EQ(a->Attribute("v"), text) << xml;
        // TinyXML drops element text made of blanks alone, however it is written.
        if (text.find_first_not_of(" ") != std::string::npos)
        {
            // GetText gives null when the element has no text, and a std::string must not be built
            // from null; this way lost text is a failed comparison.
            EXPECT_EQ(a->GetText() ? std::string(a->GetText()) : std::string(), text) << xml;
        }
    }
}
