/*
 * Draws shapes with the GL helpers into the test context and judges them by reading pixels back,
 * by counting lit pixels or by their bounds. The fixture binds a black texture before each test,
 * so drawing that picked it up would spoil the expected colours. Tests that draw several shapes
 * reset the context between them and then set the translation and colour again. The last test
 * draws nothing and covers the reading and naming of GL errors.
 */
#include "render/GLDraw.h"

#include "support/GLTestContext.h"

#include <gtest/gtest.h>

namespace
{
// The two colours share no channel, so in a blend the red value read back measures one and the
// blue value the other.
const CColour kRed(1.0f, 0.0f, 0.0f, 1.0f);
const CColour kBlue(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

class GLDrawTest : public CGLTest
{
protected:
    // The helpers draw untextured: a texture left bound must not leak into them.
    void SetUp() override
    {
        CGLTest::SetUp();
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        // Under GL's default modulation a black texel turns every draw colour black, so a helper
        // that sampled it would fail the lit counts.
        const uint8_t black[4] = {0, 0, 0, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, black);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    }
    void TearDown() override
    {
        // Deleted before the base teardown, while GL calls can still be made.
        glDeleteTextures(1, &m_texture);
        CGLTest::TearDown();
    }

    int LitCount() { return m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), 0); }

    GLuint m_texture = 0;
};

TEST_F(GLDrawTest, RectFrameLiesOutsideOrInsideByThicknessSign)
{
    struct Case
    {
        float thickness;
        int lit;
        // Inclusive pixel columns: a frame spanning -4..14 has its last lit column at 13.
        int minX, maxX; // lit bounds relative to the rectangle's corner
    };
    // 0..10 square: outside frame -4..14 minus the interior; inside frame the
    // square minus its 4..6 centre.
    const Case cases[] = {{4.0f, 18 * 18 - 10 * 10, -4, 13}, {-4.0f, 10 * 10 - 2 * 2, 0, 9}, {0.0f, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.thickness);
        m_gl.ResetState();
        // Keeps the outside frame, which reaches 4 below the rectangle's corner, at positive
        // coordinates: its first column is 36.
        glTranslatef(40.0f, 40.0f, 0.0f);
        glColor4f(1, 1, 1, 1);
        DrawRectFrame(rectf(0, 10, 0, 10), c.thickness);
        EXPECT_EQ(c.lit, LitCount());
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        // A frame of zero thickness lights nothing and so has no bounds to compare.
        if (c.lit > 0 && m_gl.LitBounds(minX, minY, maxX, maxY, 0))
        {
            EXPECT_EQ(40 + c.minX, minX);
            EXPECT_EQ(40 + c.maxX, maxX);
        }
    }
    // -1 is no texture name, so a query that wrote nothing could not pass for the expected 0.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
}

TEST_F(GLDrawTest, RectAndCircleCoverTheirArea)
{
    glTranslatef(64.0f, 64.0f, 0.0f);
    glColor4f(1, 1, 1, 1);
    // The polygon's area is 16 x 20 x 20 x sin(11.25 degrees), about 1249. The tolerance of 25
    // leaves room for how edge pixels are rasterised.
    DrawCircle(20.0f, true);
    // A 32-sided polygon of radius 20 covers 0.994 of the circle's 1257 pixels.
    EXPECT_NEAR(1249, LitCount(), 25);
    EXPECT_EQ(255, m_gl.ReadPixel(64, 64).r);

    m_gl.ResetState();
    glColor4f(1, 1, 1, 1);
    // The bounds are given as both x values, then both y values: 10..30 by 20..25.
    DrawRect(rectf(10, 30, 20, 25), true);
    EXPECT_EQ(20 * 5, LitCount());
}

TEST_F(GLDrawTest, RingsDrawTheirBandsAndFeathers)
{
    glTranslatef(64.0f, 64.0f, 0.0f);
    DrawColouredRing(20.0f, 30.0f, kRed);
    EXPECT_EQ(255, m_gl.ReadPixel(64 + 25, 64).r);
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 10, 64).r) << "inside the band stays empty";
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 35, 64).r);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(1.0f, colour[0]) << "the ring's colour stays current";

    m_gl.ResetState();
    glTranslatef(64.0f, 64.0f, 0.0f);
    // The solid band runs from 20 to 30 and fades over 8 on either side, to 12 and to 38. The
    // probes at 16 and 34 sit halfway down each fade, hence the wide 40 to 215 window around 128.
    DrawSoftRing(20.0f, 10.0f, 8.0f, kRed);
    const int solid = m_gl.ReadPixel(64, 64 + 25).r;
    const int innerFade = m_gl.ReadPixel(64, 64 + 16).r;
    const int outerFade = m_gl.ReadPixel(64, 64 + 34).r;
    EXPECT_EQ(255, solid);
    EXPECT_GT(innerFade, 40);
    EXPECT_LT(innerFade, 215);
    EXPECT_GT(outerFade, 40);
    EXPECT_LT(outerFade, 215);
    EXPECT_EQ(0, m_gl.ReadPixel(64, 64 + 10).r);

    m_gl.ResetState();
    glTranslatef(64.0f, 64.0f, 0.0f);
    // Red at the centre turns to blue by radius 30, then fades out over 10 more, so the probe at
    // 42 lies just past the end at 40.
    DrawGlowDisc(30.0f, 10.0f, kRed, kBlue, 0.5f);
    const CGLTestContext::Pixel centre = m_gl.ReadPixel(64, 64);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 60);
    const CGLTestContext::Pixel edge = m_gl.ReadPixel(64 + 29, 64);
    EXPECT_GT(edge.b, 200);
    EXPECT_LT(edge.r, 60);
    EXPECT_EQ(0, m_gl.ReadPixel(64 + 42, 64).b) << "transparent beyond the fade";
}

TEST_F(GLDrawTest, SegmentedRingFillsSegmentsFromTheTopAnticlockwise)
{
    struct Case
    {
        float fraction;
        // Expected red share of segments at the top, left, bottom and right.
        float red[4];
    };
    // Four segments: 0 centred on +y, then -x, -y, +x. At 0.55 two are full and
    // the third is a fifth of the way from empty to full.
    const Case cases[] = {
        {0.55f, {1.0f, 1.0f, 0.2f, 0.0f}},
        {1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    // Offsets in segment order, at radius 25, the middle of the 20..30 band. The diagonal probe at
    // (18, 18) has radius 25.5, so it is empty because of the gap and not for missing the band.
    const int probes[4][2] = {{0, 25}, {-25, 0}, {0, -25}, {25, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fraction);
        m_gl.ResetState();
        glTranslatef(64.0f, 64.0f, 0.0f);
        DrawSegmentedRingFraction(20.0f, 30.0f, 2.0f, 4, 0.2f, c.fraction, kRed, kBlue);
        for (int s = 0; s < 4; ++s)
        {
            const CGLTestContext::Pixel p = m_gl.ReadPixel(64 + probes[s][0], 64 + probes[s][1]);
            EXPECT_NEAR(c.red[s] * 255.0f, p.r, 2.0f) << "segment " << s;
            EXPECT_NEAR((1.0f - c.red[s]) * 255.0f, p.b, 2.0f) << "segment " << s;
        }
        // The gaps sit on the diagonals.
        EXPECT_EQ(0, m_gl.ReadPixel(64 + 18, 64 + 18).a);
    }
}

TEST_F(GLDrawTest, SegmentedRingVariantsRoundAndCount)
{
    // Rounded: 0.6 of 4 segments rounds to 2 full; the third shows empty.
    glTranslatef(64.0f, 64.0f, 0.0f);
    // 0.6 x 4 = 2.4, which rounds down to 2. The left probe reads the second segment, the bottom
    // one the third.
    DrawSegmentedRingRounded(20.0f, 30.0f, 4, 0.2f, 0.6f, kRed, kBlue);
    EXPECT_EQ(255, m_gl.ReadPixel(64 - 25, 64).r);
    EXPECT_EQ(255, m_gl.ReadPixel(64, 64 - 25).b);

    // Without feathering nothing lies outside the band.
    EXPECT_EQ(0, m_gl.ReadPixel(64, 64 + 31).a);
    EXPECT_EQ(0, m_gl.ReadPixel(64, 64 + 19).a);

    for (int count : {0, -3})
    {
        m_gl.ResetState();
        // Bound again after the reset, so that the 0 read below can only come from the helper.
        glBindTexture(GL_TEXTURE_2D, m_texture);
        DrawSegmentedRing(20.0f, 30.0f, 2.0f, count, 0.2f, 1, 0.5f, kRed, kBlue);
        EXPECT_EQ(0, m_gl.CountLit(0, 0, 128, 128, 3)) << count;
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(0, bound) << "texture 0 is bound even when nothing is drawn";
    }
}

TEST_F(GLDrawTest, GLErrorsAreNamedAndDrainedOneAtATime)
{
    std::string name;
    // Also shows that setup left no error pending, which would otherwise be taken for the one
    // raised next.
    EXPECT_EQ(0u, GetGLError(name));
    EXPECT_EQ("GL_NO_ERROR", name);

    glEnable(0xFFFF); // not a capability
    EXPECT_EQ(GLenum(GL_INVALID_ENUM), GetGLError(name));
    EXPECT_EQ("GL_INVALID_ENUM", name);
    EXPECT_EQ(0u, GetGLError(name)) << "reading clears the error";

    struct Case
    {
        GLenum code;
        const char* name;
    };
    // Plain numbers check the codes independently of the GL macros. 1287 is the first past the
    // named run and 42 lies far below it.
    const Case cases[] = {{1281, "GL_INVALID_VALUE"},  {1282, "GL_INVALID_OPERATION"},
                          {1283, "GL_STACK_OVERFLOW"}, {1284, "GL_STACK_UNDERFLOW"},
                          {1285, "GL_OUT_OF_MEMORY"},  {1286, "GL_INVALID_FRAMEBUFFER_OPERATION"},
                          {1287, "UNKNOWN"},           {42, "UNKNOWN"}};
    for (const Case& c : cases)
    {
        // Compares the text; EXPECT_EQ on C strings would compare pointers.
        EXPECT_STREQ(c.name, GetGLErrorName(c.code)) << c.code;
    }
}
