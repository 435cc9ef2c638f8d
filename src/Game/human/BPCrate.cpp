/*
 * Turns a delivered crate into build points, then shows, sounds and announces the gain before the
 * crate dies.
 */
#include "human/BPCrate.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "human/HumanForces.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <string>

namespace
{
constexpr float kShadowOffset = 0.6f;
} // namespace

CBPCrate::CBPCrate(IEntityWorld* world, const vect2f& position) : CTowableCrate(world, position)
{
    SetAnimationByName("BPCrate", true);
    SetShadow(kShadowOffset, m_shadowAlpha);
}

CBPCrate::~CBPCrate() = default;

void CBPCrate::OnDelivered()
{
    // A crate already dead pays nothing and announces nothing.
    if (GetIsDead())
        return;
    const int bonus = CConstantManager::GetInstance().GetInt("BPCrateBonus", 0);
    // Without the human forces service no points are paid, yet the text, sound and notification
    // still follow and the crate is used up.
    if (auto* forces = dynamic_cast<CHumanForces*>(m_world->GetServices().Find<IHumanForces>()))
    {
        forces->ChangeBuildPoints(bonus);
        forces->ShowBuildPointGain();
    }
    m_world->AddFloatingText(m_pos, "+" + std::to_string(bonus) + " BP", 1);
    CAudioEngine::GetInstance().PlaySoundEventAt("BonusBPGain", m_pos);
    m_world->PostNotification(NT_POWERUP_CAPTURED, GetId(), &m_pos, "CBPCrate");
    // Comes last, because the steps above still read the crate's position and id.
    Kill();
}
