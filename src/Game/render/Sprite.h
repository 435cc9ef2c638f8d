#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"

#include <cstdint>

class CShaderProgram;
class CTexture;

// One named sub-image of an atlas with the rectangle it covers when drawn.
// Extents are in the caller's units about the sprite's own origin (its pivot);
// callers place, turn, scale and colour it through the model-view matrix and
// the current colour. The image's first row is always drawn at the upper
// extent, so art stored top row first shows upright with y pointing up.
// The texture manager owns every sprite; callers keep plain pointers, never null.
class CSprite
{
public:
    struct Vertex
    {
        float x, y, u, v;
    };

    CSprite() = default;

    // The shared sprite of failed lookups: no texture, zero area; never destroyed.
    static CSprite* GetEmpty();

    // Fills every field from an atlas entry; the texture is not owned.
    void Setup(float tx, float ty, float width, float height, float scale, float offsetX, float offsetY,
               float rawWidth, float rawHeight, float radius, CTexture* texture);
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }

    // --- queries -----------------------------------------------------------
    float GetWidth() const;
    // Signed: negative for a sprite with a negative scale.
    float GetHeight() const { return m_y1 - m_y0; }
    float GetRawWidth() const { return m_rawWidth; }
    float GetRawHeight() const { return m_rawHeight; }
    float GetRawSize() const { return m_rawWidth > m_rawHeight ? m_rawWidth : m_rawHeight; }
    // Already scaled.
    float GetRadius() const { return m_radius; }
    bool HasTexture() const { return m_texture != nullptr; }
    CTexture* GetTexture() const { return m_texture; }
    // u0, u1, vbot, vtop packed as minX, maxX, minY, maxY.
    rectf GetTexRect() const { return rectf(m_u0, m_u1, m_vbot, m_vtop); }
    rectf GetExtents() const { return rectf(m_x0, m_x1, m_y0, m_y1); }
    // Texture coordinate at fractions s across and t down the image (t = 0: first row).
    vect2f GetTexCoord(float s, float t) const;
    const Vertex* GetQuad() const { return m_quad; }
    const uint32_t* GetIndices() const { return m_indices; }

    // --- drawing (main thread; each binds the texture first) -----------------
    void BindTexture() const;
    void DrawQuad(float left, float right, float low, float high) const;
    void DrawScaled(float scale) const;
    void DrawScaledXY(float scaleX, float scaleY) const;
    void DrawAt(float dx, float dy) const;
    void DrawPixelAligned() const;
    // Reveals the sprite from its lower edge up to the fraction f, uncompressed.
    void DrawFraction(float fraction) const;
    // Corners in image order: lower left, upper left, upper right, lower right.
    void DrawCorners(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3) const;
    // The ready-made quad through the program, under the current matrices and
    // colour; with use set it makes the program current and returns to fixed
    // function afterwards.
    void DrawWithProgram(CShaderProgram* program, bool use) const;

    // For callers inside their own glBegin/glEnd (they bind the texture themselves).
    void EmitQuad(const vect2f& p0, const vect2f& p1, const vect2f& p2, const vect2f& p3) const;
    void EmitTexCoord(float s, float t) const;

private:
    float m_u0 = 0.0f, m_u1 = 0.0f;
    float m_vbot = 0.0f, m_vtop = 0.0f;
    float m_x0 = 0.0f, m_x1 = 0.0f;
    float m_y0 = 0.0f, m_y1 = 0.0f;
    CTexture* m_texture = nullptr;
    float m_radius = 0.0f;
    float m_rawWidth = 0.0f, m_rawHeight = 0.0f;
    int m_id = 0;
    uint32_t m_indices[6] = {0, 0, 0, 0, 0, 0};
    Vertex m_quad[4] = {};
};
