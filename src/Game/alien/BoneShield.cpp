/*
 * Raises an arc of bulwarks at a fixed distance from a centre, turned towards a target, and takes
 * it down again. Deploy clears the previous arc before anything else, so without a world it ends
 * with no walls and an empty key list.
 */
#include "alien/BoneShield.h"

#include "alien/Bulwark.h"
#include "engine/MathUtil.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"

#include <cmath>

void CBoneShield::Deploy(const vect2f& target)
{
    Clear();
    if (!m_world)
        return;
    const vect2f towards = target - m_centre;
    float centreAngle = std::atan2(towards.y, towards.x);
    if (towards.y <= 0.0f)
        centreAngle += TWO_PI;
    // The arc covers 70 % of a half turn's width but packs its walls by the
    // arc length, so they overlap into a closed wall.
    const float halfSpan = PI * 0.5f * 0.7f;
    const float length = halfSpan * kRadius;
    const int count = static_cast<int>(length * 0.5f);
    // The length is about 17.04, so 8 walls are placed, and the spread shrinks by 16 / 17.04 to
    // about 1.03 radians, half of it on either side of the target's direction.
    const float spread = halfSpan * (2.0f * static_cast<float>(count) / length);
    for (int i = 0; i < count; ++i)
    {
        const float t = count < 2 ? 0.5f : static_cast<float>(i) / static_cast<float>(count - 1);
        const float angle = centreAngle + spread * (t - 0.5f);
        CBulwark* wall =
            new CBulwark(m_world, m_centre + vect2f(std::cos(angle) * kRadius, std::sin(angle) * kRadius));
        m_world->AddEntity(wall, true);
        m_bulwarkIds.push_back(wall->GetHandleKey());
    }
}

void CBoneShield::Clear()
{
    for (int key : m_bulwarkIds)
        if (CEntity* wall = m_world ? m_world->GetEntityHandleTable().Find(key) : nullptr)
            if (!wall->GetIsDead())
                wall->Kill();
    m_bulwarkIds.clear();
}
