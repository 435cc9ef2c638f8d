#include "audio/PitchProfile.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>

// Shift texts beyond a float's range, or no number at all, still give finite
// pitches: the largest float of their sign, or no shift.
TEST(PitchProfileTest, ShiftsBeyondAFloatOrNoNumberStayFinite)
{
    TiXmlDocument document;
    document.Parse("<PitchProfile id='p'><shift>1e300</shift><shift>-1e300</shift><shift>nan</shift>"
                   "<shift>1.1</shift></PitchProfile>");
    CPitchProfile profile;
    ASSERT_TRUE(profile.Parse(document.RootElement()));
    const std::vector<float>& shifts = profile.GetShifts();
    ASSERT_EQ(4u, shifts.size());
    for (float shift : shifts)
        EXPECT_TRUE(std::isfinite(shift)) << shift;
    EXPECT_GT(shifts[0], 1e38f);
    EXPECT_LT(shifts[1], -1e38f);
    EXPECT_EQ(1.0f, shifts[2]);
    EXPECT_FLOAT_EQ(1.1f, shifts[3]);
}
