/*
 * Takes an ammunition crate through waiting, dispensing and fading. Activation raises the
 * dispensing flag and remembers the user; Update then checks the shared pool, runs the timer and
 * has SpawnBelt put belts into the world. The crate adds nothing to the pool itself, as that is
 * left to the belts. Once the charges are gone, the flag no longer matters and Update fades the
 * crate until it is killed.
 */
#include "human/APCrate.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/AmmoBelt.h"
#include "human/AmmoPool.h"
#include "world/contracts/LastingRequest.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/core/WorldServices.h"

namespace
{
constexpr float kRadius = 2.0f;
constexpr float kShadowOffset = 0.6f;
constexpr int kDrawLayer = 12;
constexpr int kSparksMs = 10000;
} // namespace

CAPCrate::CAPCrate(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_baseAngle(CRandomGenerator::GetInstance().GetRange(0.0f, TWO_PI))
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetShadow(kShadowOffset, m_shadowAlpha);
    SetDrawLayer(kDrawLayer);
    SetDeathNoticeKind(DNK_OTHER);
    SetActivatable(this);
    SetAnimationByName("APCrate", true);
}

CAPCrate::~CAPCrate() = default;

bool CAPCrate::CanActivate(CEntity* activator)
{
    if (activator && AsMarine(activator) && activator->GetIsInvisible())
    {
        // The crate gives a hidden saboteur away: sparks, once.
        IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
        if (effects && !effects->HasStaticSparks(activator))
            if (CEntity* sparks = effects->Make(LastingRequest::StaticSparks(activator, kSparksMs)))
                m_world->AddEntity(sparks, false);
    }
    CAmmoPool* pool = FindAmmoPool(m_world);
    if (pool && !pool->GetIsFull())
    {
        m_dispensing = true;
    }
    else
    {
        m_world->AddFloatingText(m_pos, "AMMO FULL", 0);
        if (pool)
            pool->ShowWaveAt(m_pos, true);
    }
    // Kept even when the pool is full, so that Update can serve this user later without a new
    // activation.
    m_user.Set(activator);
    return false;
}

bool CAPCrate::GetIsActivationAvailable(CEntity*) const
{
    return !m_dispensing;
}

std::string CAPCrate::GetActivationText(const std::string& prefix) const
{
    return prefix + "Collect Ammo";
}

void CAPCrate::Update(int dt)
{
    CEntity::Update(dt);
    if (m_charges.IsZero())
    {
        if (m_fadeTimer.Add(-dt))
        {
            Kill();
            return;
        }
        // Goes by the time remaining: 250 of 500 ms left gives 0.5 in all four channels.
        const float left = static_cast<float>(m_fadeTimer.GetValue()) / static_cast<float>(kFadeMs);
        SetColour(CColour(left, left, left, left));
        return;
    }

    CAmmoPool* pool = FindAmmoPool(m_world);
    // No pool counts as full, so such a crate never starts by itself.
    const bool full = !pool || pool->GetIsFull();
    if (!full && !m_dispensing)
    {
        const CEntity* user = m_user.GetPtr();
        if (user && IsDistLess(user->GetPos(), m_pos, kUserReach))
            m_dispensing = true;
    }
    if (!m_dispensing)
        return;
    // Announced once per filling, since the flag goes down with it. The timer below still runs in
    // this update, so a belt that is due comes out all the same.
    if (full)
    {
        m_world->PostNotification(NT_POWERUP_CAPTURED, GetId(), &m_pos, "CAPCrate");
        m_dispensing = false;
    }
    if (m_spawnTimer.Add(-dt))
        SpawnBelt();
}

void CAPCrate::SpawnBelt()
{
    // Worked out before the charge is spent: the count runs from 7 down to 1, giving 7/7 of a
    // turn, then 6/7 and so on. The first belt thus lies at the base angle and the others about
    // 51.4 degrees apart.
    const float turn = TWO_PI * static_cast<float>(m_charges.GetValue()) / static_cast<float>(m_charges.GetMaximum());
    m_world->AddEntity(new CAmmoBelt(m_world, m_pos + MakePolar(kRingRadius, m_baseAngle + turn)), true);
    m_charges.Add(-1);
    m_spawnTimer.SetValue(kSpawnPeriodMs);
}
