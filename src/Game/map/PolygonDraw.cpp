#include "map/Polygon.h"

#include "engine/Log.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/ShaderManager.h"
#include "render/Texture.h"

#include <cstddef>

namespace
{
// The program and its locations, looked up on the first draw and kept until
// the shader manager loads or clears its programs (a new GL context brings new
// programs whose names the old locations do not fit).
struct PolyProgram
{
    CShaderProgram* program = nullptr;
    unsigned generation = 0;
    GLint mvMatrix = -1;
    GLint pMatrix = -1;
    GLint colour = -1;
    GLint position = -1;
    GLint alpha = -1;

    void LookUp()
    {
        const CShaderManager& shaders = CShaderManager::GetInstance();
        if (program && generation == shaders.GetGeneration())
            return;
        generation = shaders.GetGeneration();
        program = shaders.GetProgram("Poly_Col");
        mvMatrix = program->GetUniformLocation("u_mvMatrix");
        pMatrix = program->GetUniformLocation("u_pMatrix");
        colour = program->GetUniformLocation("u_colour");
        position = program->GetAttribLocation("a_position");
        alpha = program->GetAttribLocation("a_alpha");
        if (!program->IsValid() || position < 0 || alpha < 0)
            CLog::GetInstance().Write(
                "CPolygon: no usable \"Poly_Col\" program; polygons draw fixed-function");
    }
};

void DrawVertices(PolyProgram& p, const std::vector<PolyVertex>& vertices, GLenum mode, const CColour& colour,
                  CTexture* texture)
{
    if (vertices.empty())
        return;
    p.LookUp();
    const GLsizei stride = sizeof(PolyVertex);
    const GLsizei count = static_cast<GLsizei>(vertices.size());
    const char* base = reinterpret_cast<const char*>(vertices.data());

    if (!p.program->IsValid() || p.position < 0 || p.alpha < 0)
    {
        // Without the program the colour is drawn flat: no per-vertex fade.
        glColor4f(colour.r, colour.g, colour.b, colour.a);
        texture->Bind();
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, stride, base + offsetof(PolyVertex, position));
        glDrawArrays(mode, 0, count);
        glDisableClientState(GL_VERTEX_ARRAY);
        return;
    }

    p.program->Use();
    glVertexAttribPointer(p.position, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(PolyVertex, position));
    glEnableVertexAttribArray(p.position);
    glVertexAttribPointer(p.alpha, 1, GL_FLOAT, GL_FALSE, stride, base + offsetof(PolyVertex, alpha));
    glEnableVertexAttribArray(p.alpha);
    glUniform4f(p.colour, colour.r, colour.g, colour.b, colour.a);
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glUniformMatrix4fv(p.mvMatrix, 1, GL_FALSE, matrix);
    glGetFloatv(GL_PROJECTION_MATRIX, matrix);
    glUniformMatrix4fv(p.pMatrix, 1, GL_FALSE, matrix);
    texture->Bind();
    glDrawArrays(mode, 0, count);
    glDisableVertexAttribArray(p.position);
    glDisableVertexAttribArray(p.alpha);
    CShaderProgram::UseNone();
}
} // namespace

static_assert(offsetof(PolyVertex, texCoord) == 8 && offsetof(PolyVertex, alpha) == 16,
              "the drawing reads PolyVertex fields at these offsets");

void CPolygon::DrawFill() const
{
    static PolyProgram fillProgram;
    DrawVertices(fillProgram, m_fillTriangles, GL_TRIANGLES, m_colour, m_texture);
}

void CPolygon::DrawTrimStrip() const
{
    static PolyProgram trimProgram;
    DrawVertices(trimProgram, m_trimStrip, GL_TRIANGLE_STRIP, m_colour, m_texture);
}

void CPolygon::DrawOutline(int lineWidth, float markerRadius) const
{
    glBindTexture(GL_TEXTURE_2D, 0);
    glLineWidth(static_cast<GLfloat>(lineWidth));
    glBegin(GL_LINE_LOOP);
    for (const vect2f& p : m_points)
        glVertex2f(p.x, p.y);
    glEnd();
    glLineWidth(1.0f);
    for (const vect2f& p : m_points)
    {
        glPushMatrix();
        glTranslatef(p.x, p.y, 0.0f);
        DrawCircle(markerRadius, true);
        glPopMatrix();
    }
}

void CPolygon::DrawTriangulationWireframe() const
{
    glBegin(GL_LINES);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i + 2 < m_fillTriangles.size(); i += 3)
    {
        const vect2f& a = m_fillTriangles[i].position;
        const vect2f& b = m_fillTriangles[i + 1].position;
        const vect2f& c = m_fillTriangles[i + 2].position;
        glVertex2f(a.x, a.y);
        glVertex2f(b.x, b.y);
        glVertex2f(b.x, b.y);
        glVertex2f(c.x, c.y);
        glVertex2f(c.x, c.y);
        glVertex2f(a.x, a.y);
    }
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    for (size_t i = 0; i + 1 < m_trimStrip.size(); i += 2)
    {
        glVertex2f(m_trimStrip[i].position.x, m_trimStrip[i].position.y);
        glVertex2f(m_trimStrip[i + 1].position.x, m_trimStrip[i + 1].position.y);
    }
    glEnd();
}
