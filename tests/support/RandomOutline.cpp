/*
 * Draws a random test polygon from the caller's generator.
 */
#include "support/RandomOutline.h"

#include <algorithm>
#include <cmath>
#include <vector>

CPolygon RandomStarOutline(CRandomGenerator& random, const vect2f& centre)
{
    const bool convex = random.GetCoinFlip();
    const int n = random.GetRangeInt(3, 12);
    std::vector<float> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(random.GetRange(0.0f, 6.2831853f));
    // Sorting makes the points go round the centre once, so edges do not cross whatever radius
    // each point gets below.
    std::sort(angles.begin(), angles.end());
    const float radius = random.GetRange(20.0f, 60.0f);
    CPolygon p;
    for (float a : angles)
    {
        const float r = convex ? radius : random.GetRange(10.0f, 60.0f);
        p.AddPoint(centre + vect2f(std::cos(a) * r, std::sin(a) * r));
    }
    return p;
}
