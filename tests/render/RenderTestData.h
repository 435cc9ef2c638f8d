#pragma once

#include "render/RawTextureFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Small raw images and shader sources for render tests, made in code so each
// test shows its own data.
namespace rendertest
{
// The vertex stage the game's textured programs share: the quad's texture
// coordinates passed through, the position through the GL matrices.
inline const char* const kTexturedVertex = R"(#version 120
uniform mat4 u_mvMatrix;
uniform mat4 u_pMatrix;
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main()
{
    v_texCoord = a_texCoord;
    gl_Position = u_pMatrix * u_mvMatrix * vec4(a_position, 0.0, 1.0);
})";

// width x height pixels, each (r, g, b, a) = fill(x, y).
template <typename Fill> std::vector<uint8_t> MakePixels(int width, int height, Fill fill)
{
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto rgba = fill(x, y);
            for (int c = 0; c < 4; ++c)
            {
                pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)] = uint8_t(rgba[c]);
            }
        }
    }
    return pixels;
}

inline std::string WriteSolid(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b,
                              uint8_t a)
{
    const auto pixels = MakePixels(width, height, [&](int, int) { return std::vector<int>{r, g, b, a}; });
    CRawTextureFile::Write(path, width, height, pixels.data());
    return path;
}
} // namespace rendertest
