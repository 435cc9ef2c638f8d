#include "map/WallCornerRecord.h"

#include <gtest/gtest.h>

TEST(WallCornerRecordTest, MovedCornerSplitsInsideFromOutside)
{
    // The corner of a wall occupying x < 0, y < 0: its edges' normals point
    // up (+y) and right (+x); the moved point goes out along the diagonal.
    WallCornerRecord corner;
    corner.inNormal = {0, 1};
    corner.outNormal = {1, 0};
    corner.MoveAlongBisector(2.0f);
    EXPECT_NEAR(corner.moved.x, 1.4142f, 1e-2f);
    EXPECT_NEAR(corner.moved.y, 1.4142f, 1e-2f);

    struct Case
    {
        vect2f p;
        bool outside;
    } cases[] = {
        {{-1, -1}, false},     // behind both edges: in the wall
        {{0.5f, 0.5f}, true},  // between the corner and the moved point
        {{1.0f, 5.0f}, true},  // left of the moved point
        {{5.0f, 1.0f}, true},  // below the moved point
        {{5.0f, 5.0f}, false}, // beyond the moved point on both lines
        {{-1.0f, 5.0f}, true}, // behind one edge only
    };
    for (const Case& c : cases)
        EXPECT_EQ(corner.IsOutside(c.p), c.outside) << c.p.x << "," << c.p.y;
}
