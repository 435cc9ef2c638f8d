#pragma once

// Below this window size the game mipmaps its textures and glyphs and scales
// screens drawn for a large window down, so that everything stays readable.
constexpr int kSmallWindowWidth = 1024;
constexpr int kSmallWindowHeight = 720;

constexpr bool IsSmallWindow(int width, int height)
{
    return width < kSmallWindowWidth || height < kSmallWindowHeight;
}
