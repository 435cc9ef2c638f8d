/*
 * Collects sprites as transformed, coloured vertices and draws them in runs that share a texture.
 * Add appends four vertices and, when the texture changes, first has DrawPending send the earlier
 * run. Flush sends the last run, so it must follow the final Add or those sprites stay pending.
 */
#include "render/SpriteBatch.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <cmath>

CSpriteBatch& CSpriteBatch::GetShared()
{
    static CSpriteBatch s_batch;
    return s_batch;
}

void CSpriteBatch::Add(const CSprite* sprite, const vect2f& position, float angleDegrees, float scale,
                       const CColour& colour)
{
    // The pending run must be drawn before m_texture changes, since DrawPending binds whatever
    // that member holds.
    if (sprite->GetTexture() != m_texture)
    {
        DrawPending();
        m_texture = sprite->GetTexture();
    }
    const rectf extents = sprite->GetExtents();
    const rectf tex = sprite->GetTexRect();
    const float radians = angleDegrees * (3.14159265358979f / 180.0f);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    auto corner = [&](float x, float y, float u, float v)
    {
        x *= scale;
        y *= scale;
        // Scale, then turn, then move: corner (1, 0) at scale 2 and 90 degrees becomes (2, 0),
        // then (0, 2), then position + (0, 2).
        m_vertices.push_back({position.x + x * c - y * s, position.y + x * s + y * c, u, v, colour.r,
                              colour.g, colour.b, colour.a});
    };
    // The same corners and texture corners as the sprite's own quad.
    corner(extents.minX, extents.minY, tex.minX, tex.minY);
    corner(extents.maxX, extents.minY, tex.maxX, tex.minY);
    corner(extents.maxX, extents.maxY, tex.maxX, tex.maxY);
    corner(extents.minX, extents.maxY, tex.minX, tex.maxY);
}

void CSpriteBatch::Flush()
{
    DrawPending();
    m_texture = nullptr;
}

void CSpriteBatch::DrawPending()
{
    if (m_vertices.empty())
        return;
    if (m_texture)
        m_texture->Bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    // Saves the client array state, so the pop drops the pointers into m_vertices, whose storage
    // may move on a later Add.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &m_vertices[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &m_vertices[0].r);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(m_vertices.size()));
    glPopClientAttrib();
    // The colour array leaves the current colour undefined.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    ++m_drawCalls;
    m_vertices.clear();
}
