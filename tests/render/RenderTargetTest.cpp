/*
 * Draws into an off-screen target and then draws that target on the screen, checking pixels to see
 * that its contents, size and placement survive. Drawing goes between Begin, which sets the
 * viewport to the target's size, and End, which restores the previous one.
 */
#include "render/RenderTarget.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

TEST_F(CGLTest, RenderTargetKeepsWhatWasDrawnIntoIt)
{
    CRenderTarget target;
    target.Create(32, 32);
    const GLuint texture = target.GetTexture();
    ASSERT_NE(texture, 0u);
    target.Create(16, 16); // a second create changes nothing
    EXPECT_EQ(target.GetTexture(), texture);
    EXPECT_EQ(target.GetWidth(), 32);

    target.Clear();
    target.Begin();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 32);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 32, 0, 32, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    // With no texture bound, the quad takes the plain colour below.
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS); // the lower half of the target, red
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(32, 16);
    glVertex2f(0, 16);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    target.End();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], m_gl.Width()) << "the viewport is restored";

    // Drawn back over (10..42, 10..42): red below y 26, nothing above.
    m_gl.ResetState();
    // The corners truncate to 10 and 42, so 32 texels cover 32 pixels one to one. The red lower 16
    // rows land on y 10 to 25, and the last lit column is 41.
    target.Draw(rectf(10.7f, 42.2f, 10.0f, 42.0f));
    EXPECT_GT(m_gl.ReadPixel(20, 15).r, 250);
    EXPECT_EQ(m_gl.ReadPixel(20, 35).r, 0);
    EXPECT_EQ(m_gl.ReadPixel(5, 15).r, 0);
    int minX, minY, maxX, maxY;
    ASSERT_TRUE(m_gl.LitBounds(minX, minY, maxX, maxY, 0, 128));
    EXPECT_EQ(minX, 10); // corners truncated to whole units
    EXPECT_EQ(maxX, 41);
    EXPECT_EQ(minY, 10);
    EXPECT_EQ(maxY, 25);

    // Clearing must also remove what an earlier Begin and End left in the target.
    target.Clear();
    m_gl.ResetState();
    target.Draw(rectf(10, 42, 10, 42));
    EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), 0, 0), 0);
}
