/*
 * Stores texts in a CNamedValueMap and reads them back as int, float, bool, vector or string. A
 * typed getter takes a fallback for a missing key or a text it cannot read, and the matching Try
 * form returns false and leaves its output alone. The fallbacks in the tables are chosen so that a
 * fallback can be told from a parsed value.
 */
#include "engine/NamedValueMap.h"

#include <gtest/gtest.h>

namespace
{
// One pair under the key "k", which the typed lookups then read.
CNamedValueMap MapWith(const std::string& text)
{
    CNamedValueMap map;
    map.SetString("k", text);
    return map;
}
} // namespace

TEST(NamedValueMap, IntLookup)
{
    // A leading number is enough: "7.9" gives 7 and "12abc" gives 12. Without any number, or with
    // one too large for an int such as 99999999999, the result is the fallback 5.
    struct Case
    {
        const char* text;
        int expected;
    } cases[] = {
        {"7", 7}, {"-3", -3}, {" 42", 42}, {"7.9", 7}, {"12abc", 12}, {"", 5}, {"x", 5}, {"99999999999", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapWith(c.text).GetInt("k", 5), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(CNamedValueMap().GetInt("k", 5), 5);
}

TEST(NamedValueMap, FloatLookup)
{
    struct Case
    {
        const char* text;
        float expected;
    } cases[] = {
        {"0.75", 0.75f}, {"1.5e3", 1500.0f}, {"-2", -2.0f}, {"3.5 metres", 3.5f}, {"", 9.0f}, {"abc", 9.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapWith(c.text).GetFloat("k", 9.0f), c.expected) << '"' << c.text << '"';
}

TEST(NamedValueMap, BoolLookupTakesOnlyLowerCaseWords)
{
    struct Case
    {
        const char* text;
        bool expected;
    } cases[] = {
        {"false", false}, {"true", true}, {"1", true}, {"yes", true}, {"True", true}, {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapWith(c.text).GetBool("k", true), c.expected) << '"' << c.text << '"';
    // The table above uses the fallback true, so "true" and "1" look alike there. With false as
    // the fallback, "true" still gives true and is really recognised, while "0" just returns the
    // fallback.
    EXPECT_FALSE(MapWith("0").GetBool("k", false));
    EXPECT_TRUE(MapWith("true").GetBool("k", false));
}

TEST(NamedValueMap, VectorLookup)
{
    // No case contains -9, so this value can only come from a failed parse. A missing second
    // number reads as 0 and a third is ignored, but the prefix, the closing bracket and the first
    // number are required.
    const vect2f fallback(-9.0f, -9.0f);
    struct Case
    {
        const char* text;
        vect2f expected;
    } cases[] = {
        {"v(1.5, -2)", vect2f(1.5f, -2.0f)},
        {"v(4)", vect2f(4.0f, 0.0f)},
        {"v(1,2,3)", vect2f(1.0f, 2.0f)},
        {"(1.5,-2)", fallback},
        {"v(1,2", fallback},
        {"v(,2)", fallback},
        {"v()", fallback},
        {"V(1,2)", fallback},
        {"", fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapWith(c.text).GetVect2f("k", fallback), c.expected) << '"' << c.text << '"';
}

TEST(NamedValueMap, TryFormsLeaveOutUntouchedOnFailure)
{
    const CNamedValueMap map = MapWith("oops");
    int i = 11;
    float f = 1.25f;
    bool b = true;
    vect2f v(3.0f, 4.0f);
    EXPECT_FALSE(map.TryGetInt("k", i));
    EXPECT_FALSE(map.TryGetFloat("k", f));
    EXPECT_FALSE(map.TryGetBool("k", b));
    EXPECT_FALSE(map.TryGetVect2f("k", v));
    EXPECT_EQ(i, 11);
    EXPECT_EQ(f, 1.25f);
    EXPECT_TRUE(b);
    EXPECT_EQ(v, vect2f(3.0f, 4.0f));
}

TEST(NamedValueMap, StringLookupKeepsStoredEmptyText)
{
    CNamedValueMap map;
    map.SetString("empty", "");
    // An empty text that was stored counts as present, so the default is used for absent keys
    // alone.
    EXPECT_EQ(map.GetString("empty", "default"), "");
    EXPECT_EQ(map.GetString("missing", "default"), "default");
    map.SetString("empty", "now set");
    EXPECT_EQ(map.GetString("empty", "default"), "now set");
}

TEST(NamedValueMap, ScriptNumbersReadBackThroughTheLookups)
{
    struct Case
    {
        double number;
        const char* text;
    } cases[] = {
        {3, "3"},         {0.25, "0.25"}, {-7, "-7"},          {2500000, "2500000"},
        {1e6, "1000000"}, {0.1, "0.1"},   {1.5e-7, "1.5e-07"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNamedValueMap::NumberToText(c.number), c.text) << c.number;
    // With an exponent, as in "2.5e+06", GetInt would stop at the point and return 2.
    EXPECT_EQ(MapWith(CNamedValueMap::NumberToText(2500000)).GetInt("k", 0), 2500000);
    // The sign of a negative zero is written as the stream writes it.
    EXPECT_EQ(CNamedValueMap::NumberToText(-0.0), "-0");
}
