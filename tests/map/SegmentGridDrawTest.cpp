#include "map/SegmentGrid.h"

#include "DebugDrawSupport.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

class SegmentGridDrawTest : public CGLTest
{
};

// An 8 x 8 grid of 10-unit cells drawn one pixel per unit: the debug shading
// must cover exactly the occupied cells, untextured, in its faint grey.
TEST_F(SegmentGridDrawTest, ShadesExactlyTheOccupiedCells)
{
    const Segment wall({23, 35}, {27, 36});
    CSegmentGrid grid;
    grid.Init(10.0f, 80.0f, 80.0f);
    grid.AddToCell(2, 3, &wall);
    grid.AddToCell(5, 5, &wall);
    // A cell that once listed something but is empty now stays unshaded.
    grid.SetCell(7, 0, std::make_unique<SegmentList>());

    m_gl.ResetState();
    const GLuint texture = mapfixtures::BindTransparentTexture();
    grid.DebugDraw();
    glDeleteTextures(1, &texture);

    EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()), 2 * 10 * 10);
    EXPECT_EQ(m_gl.CountLit(20, 30, 30, 40), 10 * 10);
    EXPECT_EQ(m_gl.CountLit(50, 50, 60, 60), 10 * 10);
    // (0.02, 0.02, 0.02, 0.1) over a clear background with premultiplied blending.
    const CGLTestContext::Pixel cell = m_gl.ReadPixel(25, 35);
    EXPECT_NEAR(cell.r, 5, 1);
    EXPECT_NEAR(cell.g, 5, 1);
    EXPECT_NEAR(cell.b, 5, 1);
    EXPECT_NEAR(cell.a, 26, 1);
}
