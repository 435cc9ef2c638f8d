#include "map/Path.h"

#include <gtest/gtest.h>

namespace
{
// Points are added from the goal back to the start.
CPath PathOf(std::initializer_list<vect2f> goalToStart)
{
    CPath path;
    for (const vect2f& p : goalToStart)
        path.AddPoint(p);
    return path;
}
} // namespace

TEST(Path, DroppingTheStartTakesItsLegOffTheLength)
{
    const struct
    {
        const char* name;
        CPath path;
        int pointsAfter;
        float lengthAfter;
        vect2f startAfter;
    } cases[] = {
        // Legs of 5 (goal to middle) and 10 (middle to start): the 10 goes.
        {"three points", PathOf({{0, 0}, {3, 4}, {3, 14}}), 2, 5.0f, {3, 4}},
        {"two points", PathOf({{0, 0}, {6, 8}}), 1, 0.0f, {0, 0}},
        {"one point", PathOf({{7, 7}}), 0, 0.0f, {}},
        {"empty", CPath(), 0, 0.0f, {}},
    };
    for (auto c : cases)
    {
        SCOPED_TRACE(c.name);
        c.path.DropLast();
        EXPECT_EQ(c.path.GetPointCount(), c.pointsAfter);
        EXPECT_FLOAT_EQ(c.path.GetLength(), c.lengthAfter);
        if (c.pointsAfter > 0)
        {
            EXPECT_EQ(c.path.GetPoint(0), c.startAfter);
        }
    }
}
