/*
 * Checks how text from XML attributes and elements turns into flags, numbers and ids, and when the
 * caller's default is kept instead. Most tests walk a table of texts, and the attribute readers
 * get each one through a small element built for that row. The readers differ in strictness: one
 * flag reader takes a single spelling and the other several, while numbers may have trailing text
 * and ids may not.
 */
#include "engine/XmlValue.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
// A null value leaves the attribute out altogether, so a row can tell a missing attribute from an
// empty one.
TiXmlElement Element(const char* attribute, const char* value)
{
    TiXmlElement element("e");
    if (value != nullptr)
        element.SetAttribute(attribute, value);
    return element;
}
} // namespace

// Only the exact text our writers use is true; every near miss is false, and
// only a missing or empty value keeps the default.
TEST(XmlValue, FlagIsTrueOnlyForTheExactText)
{
    // The near misses run with a fallback of true and expect false, so a reader that kept the
    // default for them would fail.
    const struct
    {
        const char* text;
        bool fallback;
        bool expected;
    } cases[] = {
        {"true", false, true}, {"True", true, false},   {"TRUE", true, false},  {"yes", true, false},
        {"1", true, false},    {"true ", true, false},  {"false", true, false}, {"x", true, false},
        {nullptr, true, true}, {nullptr, false, false}, {"", true, true},
    };
    for (const auto& c : cases)
    {
        const TiXmlElement element = Element("flag", c.text);
        EXPECT_EQ(XmlFlagAttribute(&element, "flag", c.fallback), c.expected)
            << (c.text ? c.text : "(missing)") << " fallback " << c.fallback;
    }
    EXPECT_TRUE(IsTrueText("true"));
    // This form takes no default, so null simply counts as false.
    EXPECT_FALSE(IsTrueText(nullptr));
}

// The few attributes declared as XML booleans keep the library's wider form.
TEST(XmlValue, BooleanAttributeFollowsTheXmlLibrary)
{
    // Rows that expect a recognised word start from the opposite fallback. "maybe" appears with
    // both fallbacks and follows each, which shows that unknown text keeps the default, while
    // "trueish" passes because it begins with a known word.
    const struct
    {
        const char* text;
        bool fallback;
        bool expected;
    } cases[] = {
        {"true", false, true},
        {"True", false, true},
        {"yes", false, true},
        {"YES", false, true},
        {"1", false, true},
        {"trueish", false, true},
        {"false", true, false},
        {"No", true, false},
        {"0", true, false},
        {"maybe", true, true},
        {"maybe", false, false},
        {nullptr, true, true},
        // The library itself asserts on an empty value and aborts the game.
        {"", true, true},
        {"", false, false},
        {"t", true, true},
        {"n", false, false},
    };
    for (const auto& c : cases)
    {
        const TiXmlElement element = Element("b", c.text);
        EXPECT_EQ(XmlBoolAttribute(&element, "b", c.fallback), c.expected)
            << (c.text ? c.text : "(missing)") << " fallback " << c.fallback;
    }
}

TEST(XmlValue, NumbersAreTheLeadingNumberOrTheDefault)
{
    // The integer reader stops at the first character that is no digit, so "1e3" is 1 as an int
    // but 1000 as a float, and "0.25" is 0. Integers out of range are clamped to INT_MAX or
    // INT_MIN.
    const struct
    {
        const char* text;
        int asInt;
        float asFloat;
        // The default of -1 could also be a real value, so the result alone does not say whether a
        // number was found.
        bool isNumber; // for the callers that act only on a number
    } cases[] = {
        {"12", 12, 12.0f, true},
        {"  -7", -7, -7.0f, true},
        {"+3", 3, 3.0f, true},
        {"12px", 12, 12.0f, true},
        {"0.25", 0, 0.25f, true},
        {"1e3", 1, 1000.0f, true},
        {"abc", -1, -1.0f, false},
        {"", -1, -1.0f, false},
        {nullptr, -1, -1.0f, false},
        {"99999999999", INT_MAX, 99999999999.0f, true},
        {"-99999999999", INT_MIN, -99999999999.0f, true},
        // Beyond a float: an infinity, never an undefined conversion.
        {"1e39", 1, HUGE_VALF, true},
        {"-1e300", -1, -HUGE_VALF, true},
    };
    for (const auto& c : cases)
    {
        const char* shown = c.text ? c.text : "(missing)";
        EXPECT_EQ(TextToInt(c.text, -1), c.asInt) << shown;
        EXPECT_EQ(TextToFloat(c.text, -1.0f), c.asFloat) << shown;
        // Starts at the same -1 as the defaults, so the rows without a number also check that the
        // variable is left untouched.
        int found = -1;
        EXPECT_EQ(TextToIntIfNumber(c.text, found), c.isNumber) << shown;
        EXPECT_EQ(found, c.asInt) << shown;
        const TiXmlElement element = Element("n", c.text);
        EXPECT_EQ(XmlIntAttribute(&element, "n", -1), c.asInt) << shown;
        EXPECT_EQ(XmlFloatAttribute(&element, "n", -1.0f), c.asFloat) << shown;
    }
}

// Ids name sprites and atlases: half a number must not name one.
TEST(XmlValue, WholeIntegersOnlyForIds)
{
    // Blanks around the number are allowed, but any other leftover refuses the whole text. The
    // twenty-digit row does not fit in a long and is refused, where TextToInt would clamp.
    const struct
    {
        const char* text;
        bool accepted;
        long value;
    } cases[] = {
        {"12", true, 12},  {" 12 ", true, 12}, {"-4", true, -4},    {"12abc", false, 0},
        {"1.5", false, 0}, {"", false, 0},     {nullptr, false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases)
    {
        long value = 0;
        EXPECT_EQ(TextToWholeInt(c.text, value), c.accepted) << (c.text ? c.text : "(missing)");
        // The value is compared only for accepted text; what a refusal leaves in it is not
        // checked.
        if (c.accepted)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(XmlValue, ChildTextIsNullWhenMissingOrEmpty)
{
    TiXmlDocument document;
    document.Parse("<r><a>1</a><b/><c></c><a>2</a></r>");
    const TiXmlElement* root = document.RootElement();
    ASSERT_NE(root, nullptr);
    // With two children of the same name, the first one counts: "1", not "2".
    EXPECT_STREQ(XmlChildText(root, "a"), "1");
    EXPECT_EQ(XmlChildText(root, "b"), nullptr);
    EXPECT_EQ(XmlChildText(root, "c"), nullptr);
    EXPECT_EQ(XmlChildText(root, "missing"), nullptr);
    // A null parent gives null as well, so the result of a failed element lookup can be passed
    // straight in.
    EXPECT_EQ(XmlChildText(nullptr, "a"), nullptr);
}
