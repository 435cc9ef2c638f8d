#pragma once

#include "render/RawTextureFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Small raw images for render tests, made in code so each test shows its own data.
namespace rendertest
{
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
