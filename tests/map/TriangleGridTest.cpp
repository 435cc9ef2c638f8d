#include "map/TriangleGrid.h"

#include <gtest/gtest.h>

TEST(TriangleGridTest, FindsTheFirstListedTriangleUnderAPoint)
{
    // Two clockwise triangles sharing the diagonal of the square 1..7.
    MapTriangle lower;
    lower.corners[0] = {1, 1};
    lower.corners[1] = {7, 7};
    lower.corners[2] = {7, 1};
    MapTriangle upper;
    upper.corners[0] = {1, 1};
    upper.corners[1] = {1, 7};
    upper.corners[2] = {7, 7};
    CTriangleGrid grid;
    grid.Init(4.0f, 10.0f, 10.0f); // 3 x 3 cells, reaching to 12
    grid.AddTriangle(&lower);
    grid.AddTriangle(&upper);
    grid.AddTriangle(&lower); // listed once all the same
    EXPECT_EQ(grid.GetCell(0, 0).GetTriangles().size(), 2u);

    struct Case
    {
        vect2f p;
        const MapTriangle* expected;
    } cases[] = {
        {{6, 2}, &lower},      {{2, 6}, &upper}, {{4, 4}, &lower}, // on the shared edge: the first listed
        {{7, 4}, &lower},                                          // on an outer edge
        {{8, 4}, nullptr},                                         // beside both, on the grid
        {{12, 4}, nullptr},                                        // x = columns x cell size: off the grid
        {{-0.5f, 4}, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.FindTriangle(c.p), c.expected) << c.p.x << "," << c.p.y;

    grid.Clear();
    EXPECT_EQ(grid.GetColumns(), 0);
    EXPECT_EQ(grid.FindTriangle({6, 2}), nullptr);
}
