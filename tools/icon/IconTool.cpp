// Draws the game's window icon, "QZIcon.bmp": 32 x 32 pixels with an 8-bit
// palette whose index 0 (the corners) is the transparent black the game keys
// out. The emblem is a hexagonal plate with a bright chevron, our own design.
#include <SDL.h>
#include <cmath>
#include <cstdio>

namespace
{
const int kSize = 32;

enum PaletteIndex
{
    P_CLEAR = 0,
    P_RIM = 1,
    P_PLATE = 2,
    P_PLATE_DARK = 3,
    P_CHEVRON = 4,
    P_CHEVRON_EDGE = 5,
};

const SDL_Color kPalette[] = {
    {0, 0, 0, 255},    {150, 170, 180, 255}, {46, 58, 66, 255},
    {30, 38, 44, 255}, {120, 230, 90, 255},  {60, 140, 50, 255},
};

// Inside a regular hexagon with flat top and bottom, centred, of the given radius.
bool InHexagon(float x, float y, float radius)
{
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const float halfHeight = radius * 0.8660254f;
    return ay <= halfHeight && ax * 0.8660254f + ay * 0.5f <= halfHeight;
}

// A downward-pointing chevron: two bars meeting at the bottom.
bool InChevron(float x, float y, float thickness)
{
    const float slope = 0.9f;
    const float centreLine = std::fabs(x) * slope - 4.0f;
    return y >= centreLine - thickness && y <= centreLine + thickness && std::fabs(x) <= 9.0f;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s output.bmp\n", argv[0]);
        return 2;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 8, SDL_PIXELFORMAT_INDEX8);
    if (!surface)
    {
        fprintf(stderr, "cannot make the icon surface: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetPaletteColors(surface->format->palette, kPalette, 0, sizeof kPalette / sizeof kPalette[0]);
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    for (int row = 0; row < kSize; ++row)
    {
        for (int column = 0; column < kSize; ++column)
        {
            // Pixel centres, y up, origin in the middle.
            const float x = column + 0.5f - kSize / 2.0f;
            const float y = kSize / 2.0f - (row + 0.5f);
            Uint8 index = P_CLEAR;
            if (InHexagon(x, y, 15.5f))
                index = P_RIM;
            if (InHexagon(x, y, 13.5f))
                index = y > 0 ? P_PLATE : P_PLATE_DARK;
            if (InChevron(x, y, 3.2f))
                index = P_CHEVRON_EDGE;
            if (InChevron(x, y, 2.0f))
                index = P_CHEVRON;
            pixels[row * surface->pitch + column] = index;
        }
    }
    const int result = SDL_SaveBMP(surface, argv[1]);
    if (result != 0)
        fprintf(stderr, "cannot write %s: %s\n", argv[1], SDL_GetError());
    SDL_FreeSurface(surface);
    return result == 0 ? 0 : 1;
}
