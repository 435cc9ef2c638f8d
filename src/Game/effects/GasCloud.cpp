#include "effects/GasCloud.h"

#include "effects/EffectLook.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <cmath>
#include <vector>

namespace
{
constexpr int kDrawLayer = 21;
// The circle is drawn a little past the poisoned disc's edge.
constexpr float kOuterRadius = 32.0f;
// The last stretch of the life during which it flickers to its end colour.
constexpr int kWarningMs = 1000;
} // namespace

CGasCloud::CGasCloud(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    SetRadius(kDefaultRadius);
    SetCullRadius(kOuterRadius);
    m_pos = position;
}

void CGasCloud::SetLife(int ms)
{
    m_life = ms;
    m_remaining = ms;
}

void CGasCloud::Update(int dt)
{
    m_accumulator += m_rate * dt;
    const float whole = std::floor(m_accumulator);
    if (whole < 1.0f)
        return;
    m_accumulator -= whole;
    Poison(static_cast<int>(whole));
    m_remaining = ClampInt(m_remaining - dt, 0, m_life);
    if (m_remaining == 0)
        Kill();
}

void CGasCloud::Poison(int amount)
{
    // Its own list: an entity the poison kills may spawn others.
    std::vector<CEntity*> candidates;
    GetWorld()->GetSpatialGrid().QueryCircle(m_pos, m_radius, candidates);
    for (CEntity* entity : candidates)
    {
        if (entity == this || GetIsFriendlyWith(entity) || !entity->HasFlag(EF_SHOOTABLE) ||
            entity->GetIsDead())
            continue;
        const float reach = m_radius + entity->GetRadius();
        if ((entity->GetPos() - m_pos).LengthSq() > reach * reach)
            continue;
        entity->Damage(amount, DT_POISON, 0, vect2f());
    }
}

CColour CGasCloud::GetCloudColour() const
{
    const CColour& first = EffectLook::Colour("Gascloud1");
    if (m_remaining >= kWarningMs)
        return first;
    const float a = static_cast<float>(kWarningMs - m_remaining) / kWarningMs;
    // Pulses twice as it nears the end, and ends on the second colour.
    const float c = a * (1.0f + std::cos(TWO_PI * a)) * 0.5f;
    return first * (1.0f - c) + EffectLook::Colour("Gascloud2") * c;
}

void CGasCloud::Draw()
{
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    GetCloudColour().ApplyGL();
    DrawCircle(m_radius, true);
    glPopMatrix();
}
