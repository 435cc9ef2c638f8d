/*
 * Draws the polygon's vertex lists and outline through OpenGL. The fill and trim passes send
 * m_fillTriangles and m_trimStrip to a shader program with the polygon's colour and texture; the
 * outline and wireframe passes use immediate mode. No geometry is built here, so the lists show
 * the shape as it was when they were last built.
 */
#include "map/Polygon.h"

#include "engine/Log.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/PolyColProgram.h"
#include "render/Texture.h"

#include <cstddef>

static_assert(offsetof(PolyVertex, texCoord) == 8 && offsetof(PolyVertex, alpha) == 16,
              "the drawing reads PolyVertex fields at these offsets");

void CPolygon::DrawFill() const
{
    // Constructed on the first call rather than at program start, then shared by all polygons.
    static CPolyColProgram fillProgram("CPolygon");
    if (m_fillTriangles.empty())
        return;
    fillProgram.Draw(GL_TRIANGLES, m_fillTriangles.data(), sizeof(PolyVertex), offsetof(PolyVertex, position),
                     offsetof(PolyVertex, alpha), m_fillTriangles.size(), m_colour, m_texture);
}

void CPolygon::DrawTrimStrip() const
{
    static CPolyColProgram trimProgram("CPolygon");
    if (m_trimStrip.empty())
        return;
    trimProgram.Draw(GL_TRIANGLE_STRIP, m_trimStrip.data(), sizeof(PolyVertex),
                     offsetof(PolyVertex, position), offsetof(PolyVertex, alpha), m_trimStrip.size(),
                     m_colour, m_texture);
}

void CPolygon::DrawOutline(int lineWidth, float markerRadius) const
{
    // With texturing enabled, a texture left bound would tint the lines. No colour is set here, so
    // the caller's current one applies.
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
    // Written as i + 2 < size because size - 2 would wrap round on an empty list.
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
    // Read in pairs, a trim piece's four vertices give two rungs, 0-1 and 2-3; the two joining
    // vertices between pieces give a line from one piece to the next.
    for (size_t i = 0; i + 1 < m_trimStrip.size(); i += 2)
    {
        glVertex2f(m_trimStrip[i].position.x, m_trimStrip[i].position.y);
        glVertex2f(m_trimStrip[i + 1].position.x, m_trimStrip[i + 1].position.y);
    }
    glEnd();
}
