#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

#include <vector>

class CSprite;
class CTexture;

// Many sprites in few draw calls: each Add turns a sprite into four coloured
// vertices on the CPU, and the batch draws every run of sprites that share a
// texture page in one call. Order is kept (a later sprite covers an earlier
// one), so a change of page between two sprites costs one more call. It draws
// in the caller's transform and blend; the picture matches drawing each
// sprite with its own matrix and colour.
//
// Main thread, inside drawing only. The vertex store keeps its capacity, so a
// steady scene allocates nothing per frame.
class CSpriteBatch
{
public:
    // The batch the particle effects share for one frame's drawing.
    static CSpriteBatch& GetShared();

    // The sprite centred at its origin, scaled, turned by angleDegrees about
    // it and moved to position, tinted by colour. Draws the pending run first
    // when the sprite is on another page.
    void Add(const CSprite* sprite, const vect2f& position, float angleDegrees, float scale,
             const CColour& colour);
    // Draws what is pending and empties the batch; the current colour is left white.
    void Flush();

    // Draw calls made by Flush (and page changes) since the last reset.
    int GetDrawCalls() const { return m_drawCalls; }
    void ResetDrawCalls() { m_drawCalls = 0; }
    int GetPendingSprites() const { return static_cast<int>(m_vertices.size() / 4); }

private:
    struct Vertex
    {
        float x, y;
        float u, v;
        float r, g, b, a;
    };
    void DrawPending();

    std::vector<Vertex> m_vertices;
    CTexture* m_texture = nullptr;
    int m_drawCalls = 0;
};
