#pragma once

#include "engine/Rectf.h"

#include "render/GL.h"

// A texture with a framebuffer object: draw into it between Begin and End, then
// draw it as a quad. Main thread only. Without framebuffer objects it stays
// empty (texture 0) and drawing into it draws to the screen.
class CRenderTarget
{
public:
    CRenderTarget() = default;
    ~CRenderTarget();
    CRenderTarget(const CRenderTarget&) = delete;
    CRenderTarget& operator=(const CRenderTarget&) = delete;

    // An RGBA texture of the size; does nothing when one exists already.
    void Create(int width, int height);
    // Clears the texture to transparent black.
    void Clear();
    // Drawing between these goes into the texture, with a viewport of its size.
    void Begin();
    void End();
    // The texture over the rectangle (corners truncated to whole units), blended
    // by its alpha.
    void Draw(const rectf& rect);

    GLuint GetTexture() const { return m_texture; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    GLuint m_texture = 0;
    GLuint m_framebuffer = 0;
    int m_width = 0;
    int m_height = 0;
    // The framebuffer bound before Begin, bound again by End.
    GLint m_previousFramebuffer = 0;
};
