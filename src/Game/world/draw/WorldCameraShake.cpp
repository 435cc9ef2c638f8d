#include "world/draw/WorldCamera.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <cmath>

namespace
{
// Each entry's strength varies by about a tenth either way.
constexpr float kJitterLow = 0.909091f;
constexpr float kJitterHigh = 1.1f;
// A shake fades to this share of its strength by its last entry.
constexpr double kFadeTo = 0.01;

// 0 for the entry the camera uses first, 1 for the last. A one-step shake is
// a single full-strength jolt (its 0 / 0 would put NaN into the camera).
float ShakeProgress(int i, int steps)
{
    return steps > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(steps - 1) : 0.0f;
}
} // namespace

void CWorldCamera::Shake(float strength, int steps, const vect2f& position)
{
    const float distance = GetViewRect().DistanceTo(position);
    const float amplitude = strength * (1.0f / std::exp(distance / 10.0f));
    const float freq = static_cast<float>(steps) * 3.3f;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float phaseX = random.GetRange(0.0f, TWO_PI);
    const float phaseY = random.GetRange(0.0f, TWO_PI);
    random.GetRange(0.0f, TWO_PI); // drawn for replays made before it went unused
    // A strength or place that is not finite (a script's) would move the
    // view to no place for good.
    if (steps <= 0 || !std::isfinite(amplitude) || !std::isfinite(freq))
        return;

    // A shake in progress goes on under the new one: the entries it has left
    // are added to the new entries, from the one it would use last.
    std::vector<vect2f> older;
    while (!m_shakeOffsets.empty() && static_cast<int>(older.size()) < steps)
    {
        older.push_back(m_shakeOffsets.back());
        m_shakeOffsets.pop_back();
    }
    for (int i = 0; i < steps; ++i)
    {
        const float u = ShakeProgress(i, steps);
        const float k = random.GetRange(kJitterLow, kJitterHigh) * amplitude;
        const float m = static_cast<float>(std::pow(kFadeTo, u)) * k;
        vect2f offset(std::sin((u + phaseX) * TWO_PI * freq) * m, std::sin((u + phaseY) * TWO_PI * freq) * m);
        if (!older.empty())
        {
            offset += older.back();
            older.pop_back();
        }
        m_shakeOffsets.push_back(offset);
    }

    std::vector<float> olderZoom;
    while (!m_zoomOffsets.empty() && static_cast<int>(olderZoom.size()) < steps)
    {
        olderZoom.push_back(m_zoomOffsets.back());
        m_zoomOffsets.pop_back();
    }
    for (int i = 0; i < steps; ++i)
    {
        const float u = ShakeProgress(i, steps);
        const float k = random.GetRange(kJitterLow, kJitterHigh) * amplitude * 0.001f;
        float value =
            std::sin(u * TWO_PI * static_cast<float>(steps)) * static_cast<float>(std::pow(kFadeTo, u)) * k;
        if (!olderZoom.empty())
        {
            value += olderZoom.back();
            olderZoom.pop_back();
        }
        m_zoomOffsets.push_back(value);
    }
}
