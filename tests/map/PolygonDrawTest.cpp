/*
 * Draws small polygons into a test GL context and reads pixels and GL state back, so that both the
 * picture and the state left behind are checked. The tests fill the polygon's point, quad and trim
 * strip lists through the helpers, call a draw method, then count lit pixels or sample single
 * ones. One test swaps a GLEW function pointer to look at the texture binding in the middle of a
 * draw. Coordinates in the drawings map one to one to pixels, which is what makes exact areas
 * usable as expected values.
 */
#include "map/Polygon.h"

#include "render/ShaderManager.h"
#include "support/GLTestContext.h"
#include "support/GameShaders.h"

#include <gtest/gtest.h>

namespace
{
// Only the outline points are set here; the fill and trim strip lists stay empty until a test adds
// to them.
CPolygon Rectangle(float x0, float y0, float x1, float y1)
{
    CPolygon p;
    p.AddPoint({x0, y0});
    p.AddPoint({x1, y0});
    p.AddPoint({x1, y1});
    p.AddPoint({x0, y1});
    return p;
}

PolyVertex Vertex(float x, float y, float alpha = 1.0f)
{
    return PolyVertex({x, y}, {0, 0}, alpha);
}

// The texture bound when the drawing sets its colour uniform, seen through
// GLEW's entry point for it.
PFNGLUNIFORM4FPROC g_realUniform4f = nullptr;
// Set to -1 before a draw, which is no texture name, so a draw that skips the hook cannot match.
GLint g_boundAtColour = -1;
// Has to keep the signature and calling convention of the GLEW pointer it replaces, and passes the
// call on so that the colour still reaches the program.
void GLAPIENTRY RecordBindingAtColour(GLint location, GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &g_boundAtColour);
    g_realUniform4f(location, r, g, b, a);
}

GLint AttributeEnabled(GLint location)
{
    GLint enabled = 0;
    glGetVertexAttribiv(static_cast<GLuint>(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled;
}
} // namespace

class PolygonDrawTest : public CGLTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because shaders can only be compiled with a GL context
        // current.
        CGLTest::SetUp();
        ASSERT_TRUE(LoadGameShaders());
        ASSERT_TRUE(CShaderManager::GetInstance().GetProgram("Poly_Col")->IsValid());
    }
};

// The polygon's texture is bound after the uniforms are set, right before the
// draw: while the colour is set, the texture bound before is still bound.
TEST_F(PolygonDrawTest, TheTextureIsBoundAfterTheUniforms)
{
    m_gl.ResetState();
    GLuint before = 0;
    glGenTextures(1, &before);
    glBindTexture(GL_TEXTURE_2D, before);
    CPolygon p = Rectangle(10, 10, 50, 30); // the empty texture: binds name 0
    p.AddQuad(Vertex(10, 10), Vertex(50, 10), Vertex(50, 30), Vertex(10, 30));
    // The vertices zigzag between the lower and upper side, so the strip's two triangles cover the
    // same rectangle as the quad.
    for (const PolyVertex& v : {Vertex(10, 10), Vertex(10, 30), Vertex(50, 10), Vertex(50, 30)})
        p.GetTrimStrip().push_back(v);
    // The pointer is global to the process, so it must be put back below. The loop uses only
    // EXPECT checks, which do not return early and skip that.
    g_realUniform4f = __glewUniform4f;
    __glewUniform4f = RecordBindingAtColour;
    for (const bool fill : {true, false})
    {
        SCOPED_TRACE(fill ? "fill" : "trim strip");
        // The previous pass leaves name 0 bound, so the marker texture has to be bound again.
        glBindTexture(GL_TEXTURE_2D, before);
        g_boundAtColour = -1;
        if (fill)
            p.DrawFill();
        else
            p.DrawTrimStrip();
        EXPECT_EQ(g_boundAtColour, static_cast<GLint>(before));
        GLint after = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &after);
        EXPECT_EQ(after, 0);
    }
    __glewUniform4f = g_realUniform4f;
    glDeleteTextures(1, &before);
}

// One test: the drawing keeps the program and its locations for the run, and
// they belong to the GL context they were made in.
TEST_F(PolygonDrawTest, FillsTrimsAndOutlines)
{
    CShaderProgram* program = CShaderManager::GetInstance().GetProgram("Poly_Col");
    const GLint position = program->GetAttribLocation("a_position");
    const GLint alpha = program->GetAttribLocation("a_alpha");
    {
        SCOPED_TRACE("empty lists draw nothing and leave GL as it was");
        m_gl.ResetState();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const CPolygon empty = Rectangle(10, 10, 50, 50);
        empty.DrawFill();
        empty.DrawTrimStrip();
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), texture);
        EXPECT_EQ(CShaderProgram::GetCurrentName(), 0u);
        EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height()), 0);
        glDeleteTextures(1, &texture);
    }
    {
        SCOPED_TRACE("fill triangles in the polygon's colour, faded per vertex");
        m_gl.ResetState();
        CPolygon p = Rectangle(10, 10, 50, 30);
        p.SetColour(CColour(0.0f, 1.0f, 0.0f, 1.0f));
        p.AddQuad(Vertex(10, 10), Vertex(50, 10), Vertex(50, 30), Vertex(10, 30));
        p.AddQuad(Vertex(60, 60, 0.5f), Vertex(100, 60, 0.5f), Vertex(100, 100, 0.5f), Vertex(60, 100, 0.5f));
        glPushMatrix();
        glTranslatef(5.0f, 0.0f, 0.0f); // the current model-view reaches the program
        p.DrawFill();
        glPopMatrix();
        // One unit is one pixel: 800 for the opaque quad plus 1600 for the faded one, both still
        // inside the frame after the shift.
        EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), 1), 40 * 20 + 40 * 40);
        const CGLTestContext::Pixel solid = m_gl.ReadPixel(30, 20);
        EXPECT_EQ(solid.g, 255);
        EXPECT_EQ(solid.r, 0);
        // Half alpha gives 255 * 0.5 = 127.5, which may round either way.
        EXPECT_NEAR(m_gl.ReadPixel(80, 80).g, 128, 1);
        EXPECT_EQ(m_gl.ReadPixel(12, 20).g, 0); // moved right by 5
        EXPECT_EQ(CShaderProgram::GetCurrentName(), 0u);
        EXPECT_EQ(AttributeEnabled(position), 0);
        EXPECT_EQ(AttributeEnabled(alpha), 0);
    }
    {
        SCOPED_TRACE("trim strip as one triangle strip");
        m_gl.ResetState();
        CPolygon p;
        p.SetColour(CColour(0.0f, 0.0f, 1.0f, 1.0f));
        // Six vertices give four strip triangles covering 40 by 10. Read as separate triangles
        // they would give two and cover only half of that.
        for (const PolyVertex& v :
             {Vertex(0, 0), Vertex(0, 10), Vertex(20, 0), Vertex(20, 10), Vertex(40, 0), Vertex(40, 10)})
            p.GetTrimStrip().push_back(v);
        p.DrawTrimStrip();
        EXPECT_EQ(m_gl.CountLit(0, 0, m_gl.Width(), m_gl.Height(), 2), 40 * 10);
        EXPECT_EQ(m_gl.ReadPixel(39, 9).b, 255);
    }
    {
        SCOPED_TRACE("outline and markers in the current colour");
        m_gl.ResetState();
        // The half-unit offsets put the lines on pixel centres, so the edge at 20.5 runs through
        // row 20.
        const CPolygon p = Rectangle(20.5f, 20.5f, 100.5f, 100.5f);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        p.DrawOutline(1, 3.0f);
        EXPECT_GT(m_gl.ReadPixel(60, 20).r, 0);  // bottom edge
        EXPECT_GT(m_gl.ReadPixel(100, 60).r, 0); // right edge
        EXPECT_GT(m_gl.ReadPixel(22, 22).r, 0);  // corner marker
        EXPECT_EQ(m_gl.ReadPixel(60, 60).r, 0);  // inside stays clear
        EXPECT_EQ(m_gl.ReadPixel(60, 24).r, 0);  // away from the markers
    }
    {
        SCOPED_TRACE("triangulation wireframe");
        // A white background lets the dark wireframe show up as pixels with no red.
        m_gl.ResetState(1.0f, 1.0f, 1.0f, 1.0f);
        CPolygon p;
        // The centre of pixel (35, 35) is the middle of the quad and lies on both diagonals, so
        // the check holds whichever way the quad is split. Pixel (30, 50) is off both.
        p.AddQuad(Vertex(10.5f, 10.5f), Vertex(60.5f, 10.5f), Vertex(60.5f, 60.5f), Vertex(10.5f, 60.5f));
        p.DrawTriangulationWireframe();
        EXPECT_EQ(m_gl.ReadPixel(35, 35).r, 0);   // the shared diagonal
        EXPECT_EQ(m_gl.ReadPixel(30, 50).r, 255); // inside a triangle
    }
}
