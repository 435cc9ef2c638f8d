#pragma once

#include "engine/Colour.h"
#include "render/GL.h"

#include <cstddef>
#include <string>
#include <utility>

class CShaderProgram;
class CTexture;

// Draws interleaved vertices that carry a position (two floats) and an alpha
// (one float) through the "Poly_Col" program: the colour times each vertex's
// alpha, so outlines can fade out over a soft edge. Map polygons and UI
// polygons keep their vertices in different layouts; both draw through this.
//
// The program and its locations are looked up on the first draw and again
// when the shader manager reloads its programs (a new GL context brings new
// names). Without a usable program nothing of them is drawn; that is logged
// once. A texture given is bound last, after the uniforms, right before
// the draw; without one whatever texture is bound stays bound. Main thread
// only.
class CPolyColProgram
{
public:
    // owner names the drawing code in the log line.
    explicit CPolyColProgram(std::string owner) : m_owner(std::move(owner)) {}

    void Draw(GLenum mode, const void* vertices, size_t stride, size_t positionOffset, size_t alphaOffset,
              size_t count, const CColour& colour, CTexture* texture = nullptr);

private:
    void LookUp();

    std::string m_owner;
    CShaderProgram* m_program = nullptr;
    unsigned m_generation = 0;
    GLint m_mvMatrix = -1;
    GLint m_pMatrix = -1;
    GLint m_colour = -1;
    GLint m_position = -1;
    GLint m_alpha = -1;
};
