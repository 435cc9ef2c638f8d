// Random draws in an order the language fixes, whatever the compiler: the
// game's sources hold no pair of draws whose order C++ leaves open, and the
// scan that says so finds each such pair planted in a small tree.

#include "DrawOrderScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Listing(const std::vector<DrawOrderFault>& faults)
{
    std::string text;
    for (const DrawOrderFault& fault : faults)
        text += DescribeDrawOrderFault(fault) + "\n";
    return text;
}
} // namespace

TEST(DrawOrder, TheGameLeavesTheOrderOfNoTwoDrawsToTheCompiler)
{
    const std::vector<DrawOrderSource> sources = ReadDrawOrderSources(KRELVANE_SOURCE_DIR "/src/Game");
    ASSERT_GT(sources.size(), 100u) << "the game's sources were not found";
    const std::vector<DrawOrderFault> faults = FindUnorderedDraws(sources);
    EXPECT_TRUE(faults.empty()) << "Draw into named values, one per statement, in the order the game "
                                   "should draw them:\n"
                                << Listing(faults);
}

// Each planted pair by file, line and the two calls; the tree's ordered draws
// (separate statements, nested, &&, ?:, assignments, braced lists, <<, a
// lambda's body) and the look-alikes (a weapon's GetRange, draws in comments
// and strings) are not reported.
TEST(DrawOrder, TheScanNamesEachPlantedPairAndNothingElse)
{
    struct Expected
    {
        const char* path;
        int line;
        const char* first;
        const char* second;
    } expected[] = {
        {"Spawner.cpp", 22, "GetRange", "GetRange"},       // the arguments of a call
        {"Spawner.cpp", 23, "GetRange", "GetRange"},       // the operands of +
        {"Spawner.cpp", 24, "GetRange", "GetRange"},       // a construction, on a generator passed in
        {"Spawner.cpp", 25, "GetBool", "GetCoinFlip"},     // straight from GetInstance()
        {"Spawner.cpp", 26, "Jitter", "Jitter"},           // a function that draws
        {"Spawner.cpp", 28, "Wobble", "GetRangeInt"},      // one that draws through another
        {"Spawner.cpp", 29, "GetRange", "GetRangeBell"},   // the operands of <
        {"Spawner.cpp", 30, "CSpark", "GetBool"},          // a class whose making draws
        {"Spawner.cpp", 31, "Pick", "Pick"},               // a drawing member, through objects
        {"effects/Spark.cpp", 38, "GetRange", "GetRange"}, // a function's generator, an owned one
    };
    const std::vector<DrawOrderFault> faults =
        FindUnorderedDraws(ReadDrawOrderSources(KRELVANE_TEST_DATA "/draworder/planted"));
    ASSERT_EQ(faults.size(), sizeof(expected) / sizeof(expected[0])) << Listing(faults);
    for (size_t i = 0; i < faults.size(); ++i)
    {
        EXPECT_EQ(faults[i].path, expected[i].path) << i;
        EXPECT_EQ(faults[i].line, expected[i].line) << i;
        EXPECT_EQ(faults[i].first, expected[i].first) << i;
        EXPECT_EQ(faults[i].second, expected[i].second) << i;
    }
}
