#include "effects/GroundDecal.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"

#include <algorithm>

namespace
{
constexpr int kDrawLayer = 1;
} // namespace

CGroundDecal::CGroundDecal(IEntityWorld* world, const std::string& animation, CEntity* owner)
    : CEntity(world), m_owner(owner)
{
    if (owner)
        m_pos = owner->GetPos();
    SetUp(animation);
}

CGroundDecal::CGroundDecal(IEntityWorld* world, const std::string& animation, const vect2f& position)
    : CEntity(world)
{
    m_pos = position;
    // Nothing to watch: only FadeOut ends it.
    m_detached = true;
    SetUp(animation);
}

void CGroundDecal::SetUp(const std::string& animation)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    SetRadius(1.0f);
    SetCullRadius(0.0f);
    SetDrawLayer(kDrawLayer);
    SetAnimationByName(animation, true);
    // Patches of one kind side by side must not look stamped.
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    SetColour(CColour(0.0f, 0.0f, 0.0f, 0.0f));
}

void CGroundDecal::Update(int dt)
{
    CEntity::Update(dt);
    // An owner killed in this step still exists until the step ends.
    if (!m_detached && !m_fadingOut && !m_owner.GetIsValid())
        m_fadingOut = true;
    if (m_fadingOut)
    {
        m_fadeValue = ClampInt(m_fadeValue - dt, 0, m_fadeTime);
        if (m_fadeValue == 0)
            Kill();
    }
    else
    {
        m_fadeValue = std::min(m_fadeValue + dt, m_fadeTime);
    }
    const float share = static_cast<float>(m_fadeValue) / m_fadeTime;
    SetColour(CColour(share, share, share, share));
}
