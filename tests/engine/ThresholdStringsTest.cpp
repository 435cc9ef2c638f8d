#include "engine/ThresholdStrings.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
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
    const std::string path = dir.Write("t.xml", R"(<?xml version="1.0"?>
<ThresholdStrings>
  <String threshold="10">ten</String>
  <String threshold="0">zero</String>
  <Other threshold="1">ignored</Other>
  <String threshold="5">five</String>
  <String threshold="5">also five</String>
  <String>none</String>
</ThresholdStrings>)");
    CThresholdStrings table;
    table.LoadFile(path);
    ASSERT_EQ(table.GetCount(), 5u);

    EXPECT_EQ(Collect(table, -1).size(), 0u);
    EXPECT_EQ(Collect(table, 4.9f).size(), 2u); // zero and the one without a threshold
    const auto atFive = Collect(table, 5);
    EXPECT_EQ(atFive.size(), 4u);
    EXPECT_EQ(atFive.back().substr(atFive.back().size() - 4), "five");
    EXPECT_EQ(Collect(table, 100).size(), 5u);
    EXPECT_EQ(Collect(table, 100).back(), "ten");

    std::vector<std::string> appended{"kept"};
    table.GetStrings(0, appended);
    EXPECT_EQ(appended.front(), "kept");
}

TEST(ThresholdStrings, ReloadReplacesAndBadFilesLeaveItEmpty)
{
    CTempDir dir;
    CThresholdStrings table;
    table.LoadFile(dir.Write("a.xml", "<ThresholdStrings><String threshold=\"1\">a</String></ThresholdStrings>"));
    EXPECT_EQ(table.GetCount(), 1u);
    table.LoadFile(dir.File("missing.xml"));
    EXPECT_EQ(table.GetCount(), 0u);
    table.LoadFile(dir.Write("b.xml", "<Other><String threshold=\"1\">a</String></Other>"));
    EXPECT_EQ(table.GetCount(), 0u);
    table.LoadFile(dir.Write("c.xml", "<ThresholdStrings><String threshold="));
    EXPECT_EQ(table.GetCount(), 0u);
}
