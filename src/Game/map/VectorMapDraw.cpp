/*
 * Issues the OpenGL calls that put the map's outlines, masks, wall corners and floor triangulation
 * on screen. The plain passes only choose which polygons draw and in what order; the debug passes
 * unbind the texture first and set flat colours of their own. None of this changes the map, but a
 * debug pass leaves its last colour and the unbound texture in the GL state, so a caller that
 * needs others sets them again.
 */
#include "map/VectorMap.h"

#include "render/GL.h"
#include "render/GLDraw.h"

void CVectorMap::DrawPolygons() const
{
    for (const auto& polygon : m_polygons)
        polygon->DrawFill();
}

void CVectorMap::DrawOpenPolygons() const
{
    for (const auto& polygon : m_polygons)
    {
        if (polygon->HasFlag(PF_SOLID))
            continue;
        polygon->DrawFill();
        polygon->DrawTrimStrip();
    }
}

void CVectorMap::DrawPolygonEdges() const
{
    for (const auto& polygon : m_polygons)
        polygon->DrawTrimStrip();
}

void CVectorMap::DrawMasks() const
{
    for (const auto& mask : m_masks)
    {
        mask->DrawFill();
        mask->DrawTrimStrip();
    }
}

void CVectorMap::DrawPolygonOutlines() const
{
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const auto& polygon : m_polygons)
    {
        if (polygon->HasFlag(PF_SOLID))
        {
            glColor4f(0.0f, 1.0f, 0.5f, 1.0f);
            polygon->DrawOutline(2, 0.3f);
        }
        else
        {
            glColor4f(0.0f, 0.7f, 0.3f, 1.0f);
            polygon->DrawOutline(6, 0.45f);
        }
    }
}

void CVectorMap::DrawPolygonsDebug() const
{
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const auto& polygon : m_polygons)
    {
        if (polygon->HasFlag(PF_SOLID))
            continue;
        glColor4f(0.0f, 0.7f, 0.3f, 1.0f);
        polygon->DrawFill();
    }
    // A second pass over the same list puts the solid outlines after all the open fills, wherever
    // they stand in the list.
    for (const auto& polygon : m_polygons)
    {
        if (!polygon->HasFlag(PF_SOLID))
            continue;
        polygon->DrawFill();
        // Clockwise gives (0.6, 0.6, 1), a clear blue; counter-clockwise gives (0.9, 0.9, 1),
        // nearly white.
        const float x = polygon->IsClockwise() ? 0.6f : 0.9f;
        glColor4f(x, x, 1.0f, 1.0f);
        polygon->DrawOutline(2, 0.3f);
    }
}

void CVectorMap::DrawWallCornerDebug() const
{
    glBindTexture(GL_TEXTURE_2D, 0);
    for (const auto& corner : m_wallCorners)
    {
        const vect2f& m = corner->moved;
        glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
        // DrawCircle gets no position, so the matrix carries it; the pop keeps shifts from adding
        // up from corner to corner. GL allows no matrix calls between glBegin and glEnd, hence the
        // disc before the lines.
        glPushMatrix();
        glTranslatef(m.x, m.y, 0.0f);
        DrawCircle(0.1f, true);
        glPopMatrix();

        glBegin(GL_LINES);
        glColor4f(0.5f, 0.0f, 0.0f, 0.5f);
        for (const WallCornerRecord* linked : corner->linked)
        {
            glVertex2f(m.x, m.y);
            glVertex2f(linked->moved.x, linked->moved.y);
        }
        const vect2f in = m + corner->inNormal;
        const vect2f out = m + corner->outNormal;
        glColor4f(0.5f, 0.5f, 0.0f, 0.5f);
        glVertex2f(m.x, m.y);
        glVertex2f(in.x, in.y);
        glColor4f(0.5f, 0.0f, 0.5f, 0.5f);
        glVertex2f(m.x, m.y);
        glVertex2f(out.x, out.y);
        glEnd();
    }

    glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    glBegin(GL_LINES);
    for (const auto& segment : m_wallSegments)
    {
        // The tick starts at the middle of the wall: (5, 0) for one from (0, 0) to (10, 0).
        const vect2f mid = (segment->GetStart() + segment->GetEnd()) * 0.5f;
        const vect2f tip = mid + segment->GetNormal() * 0.4f;
        glVertex2f(mid.x, mid.y);
        glVertex2f(tip.x, tip.y);
    }
    glEnd();

    for (const auto& polygon : m_polygons)
        polygon->DrawTriangulationWireframe();
}

void CVectorMap::DrawTriangulation() const
{
    if (!m_triangulation)
        return;
    const auto& points = m_triangulation->GetPoints();
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.9f, 0.9f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    for (const auto& triangle : m_triangulation->GetTriangles())
    {
        // The modulo closes the triangle: edges 0-1, 1-2 and 2-0.
        for (int k = 0; k < 3; ++k)
        {
            const auto& a = points[triangle.points[k]];
            const auto& b = points[triangle.points[(k + 1) % 3]];
            glVertex2d(a.x, a.y);
            glVertex2d(b.x, b.y);
        }
    }
    glEnd();
}
