/*
 * Draws a faint dark quad over each grid cell that lists a segment, using the caller's current GL
 * transform and blend state.
 */
#include "map/SegmentGrid.h"

#include "render/GL.h"

void CSegmentGrid::DebugDraw() const
{
    const float s = m_cellSize;
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor4f(0.02f, 0.02f, 0.02f, 0.1f);
    glBegin(GL_QUADS);
    for (int row = 0; row < m_size.rows; ++row)
    {
        for (int column = 0; column < m_size.columns; ++column)
        {
            const SegmentList* list = GetCell(column, row);
            // SetCell can store a list with no segments, so a non-null list alone does not make a
            // cell occupied.
            if (!list || list->Empty())
                continue;
            // With s = 32, column 2, row 1 covers x 64 to 96, y 32 to 64.
            glVertex2f(column * s, (row + 1) * s);
            glVertex2f(column * s, row * s);
            glVertex2f((column + 1) * s, row * s);
            glVertex2f((column + 1) * s, (row + 1) * s);
        }
    }
    glEnd();
}
