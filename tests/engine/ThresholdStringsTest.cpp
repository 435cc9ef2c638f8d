/*
 * Checks a table of texts with thresholds that is loaded from XML and asked which texts a value
 * has reached. Each test writes its files to a temporary folder and loads them through the alias
 * TS. A query yields the texts whose threshold is at or below the value, lowest threshold first.
 */
#include "engine/ThresholdStrings.h"

#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// GetStrings appends to the vector it is given, so each call starts from an empty one.
std::vector<std::string> Collect(const CThresholdStrings& table, float value)
{
    std::vector<std::string> out;
    table.GetStrings(value, out);
    return out;
}
} // namespace

TEST(ThresholdStrings, SortsAndCollectsReachedTexts)
{
    CTempDir dir;
    CAliasScope alias("TS", dir.Path());
    dir.Write("t.xml", R"(<?xml version="1.0"?>
<ThresholdStrings>
  <String threshold="10">ten</String>
  <String threshold="0">zero</String>
  <Other threshold="1">ignored</Other>
  <String threshold="5">five</String>
  <String threshold="5">also five</String>
  <String>none</String>
</ThresholdStrings>)");
    CThresholdStrings table;
    ASSERT_TRUE(table.LoadFile("TS:t.xml"));
    // The Other element is skipped, but the String without a threshold counts.
    ASSERT_EQ(table.GetCount(), 5u);

    EXPECT_EQ(Collect(table, -1).size(), 0u);
    EXPECT_EQ(Collect(table, 4.9f).size(), 2u); // zero and the one without a threshold
    const auto atFive = Collect(table, 5);
    EXPECT_EQ(atFive.size(), 4u);
    // Both texts at threshold 5 end in "five", so the check holds whichever of them comes last.
    EXPECT_EQ(atFive.back().substr(atFive.back().size() - 4), "five");
    EXPECT_EQ(Collect(table, 100).size(), 5u);
    // The file lists "ten" first, so finding it last proves the sorting.
    EXPECT_EQ(Collect(table, 100).back(), "ten");

    std::vector<std::string> appended{"kept"};
    table.GetStrings(0, appended);
    EXPECT_EQ(appended.front(), "kept");
}

// Every file that gives no table is reported, so a typo in a name or a
// damaged file is never mistaken for an empty table.
TEST(ThresholdStrings, ReloadReplacesAndBadFilesLeaveItEmptyWithALogLine)
{
    CTempDir dir;
    CAliasScope alias("TS", dir.Path());
    dir.Write("a.xml", "<ThresholdStrings><String threshold=\"1\">a</String></ThresholdStrings>");
    dir.Write("b.xml", "<Other><String threshold=\"1\">a</String></Other>");
    dir.Write("c.xml", "<ThresholdStrings><String threshold=");
    const struct
    {
        const char* name;
        const char* logged;
    } failures[] = {
        {"TS:missing.xml", "cannot load TS:missing.xml: Failed to open file"},
        {"TS:b.xml", "TS:b.xml holds no ThresholdStrings table"},
        {"TS:c.xml", "cannot load TS:c.xml"},
        {"NOALIAS:a.xml", "cannot load NOALIAS:a.xml"},
    };
    for (const auto& failure : failures)
    {
        CThresholdStrings table;
        // A good load comes first, so the count of 0 below shows that the failed load emptied a
        // filled table.
        ASSERT_TRUE(table.LoadFile("TS:a.xml"));
        EXPECT_EQ(table.GetCount(), 1u);
        CLogCapture log;
        EXPECT_FALSE(table.LoadFile(failure.name)) << failure.name;
        EXPECT_EQ(table.GetCount(), 0u) << failure.name;
        EXPECT_TRUE(log.Contains(failure.logged)) << log.Text();
    }
}
