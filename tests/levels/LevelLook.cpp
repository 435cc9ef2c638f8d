/*
 * Sums pixels read back from the GL context into the result's own fields, then scales them by the
 * sample count.
 */
#include "LevelLook.h"

#include "support/GLTestContext.h"

LevelLook SampleLevelLook(CGLTestContext& gl, int width, int height)
{
    LevelLook look;
    int samples = 0;
    for (int y = 4; y < height; y += 16)
        for (int x = 4; x < width; x += 16)
        {
            const CGLTestContext::Pixel p = gl.ReadPixel(x, y);
            look.r += p.r;
            look.g += p.g;
            look.b += p.b;
            look.lit += (p.r + p.g + p.b) > 30 ? 1 : 0;
            ++samples;
        }
    // A width or height of 4 or less gives no samples to divide by.
    if (samples == 0)
        return look;
    look.r /= samples;
    look.g /= samples;
    look.b /= samples;
    // Multiplied first, since integer division would drop the fraction: 45 of 60 gives 75, not 0.
    look.lit = look.lit * 100 / samples;
    return look;
}
