/*
 * Sets up a tough red-team target and decides how much each hit really takes from it. Damage
 * passes the amount through ScaleDamage before the base sees it, while Update switches the poison
 * immunity with the rust mutation. Kill sends out the blast and the capture notice ahead of the
 * base's own death handling.
 */
#include "human/UPCrate.h"

#include "world/contracts/BlastRequest.h"
#include "world/contracts/MutationManager.h"
#include "world/core/DamageResistance.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

namespace
{
constexpr float kRadius = 2.0f;
constexpr int kDrawLayer = 12;
constexpr int kTallyDrainMs = 10000;
constexpr float kBurnSeconds = 1.0f / 3.0f;
constexpr float kBlastRadius = 7.0f;
constexpr float kBlastImpulse = 60.0f;
// Blasts and poison wreck the crate, flame hardly harms it. A huge hit is
// clamped rather than wrapped round into a heal.
constexpr DamageFactor kResistance[] = {
    DamageTimes(DT_GRENADE, 100),
    DamageOver(DT_BURN, 15),
    DamageTimes(DT_POISON, 6),
    DamageTimes(DT_SNIPER, 4),
};
} // namespace

CUPCrate::CUPCrate(IEntityWorld* world, const vect2f& position) : CEntity(world), m_rings(this)
{
    SetTeam(TEAM_RED);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetDrawLayer(kDrawLayer);
    m_building = true;
    SetFlag(true, EF_SHOOTABLE | EF_PUSH_OTHER_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    SetMaxHitPoints(kHitPoints);
    SetDeathNoticeKind(DNK_OTHER);
    SetNotable(true);
    SetPoisonPeriod(kTallyDrainMs);
    SetBurnDuration(kBurnSeconds);
    // Healing stays blocked for good; the poison immunity set here is just the starting state,
    // which Update revises.
    SetImmunity(DT_HEAL, true);
    SetImmunity(DT_POISON, true);
    m_rings.SetHealthRingEnabled(true);
    m_statusRings = &m_rings;
    SetAnimationByName("UPCrate", true);
}

CUPCrate::~CUPCrate()
{
    // The base's pointer aims at the member m_rings, which is destroyed before the base destructor
    // runs, so it must be cleared here.
    m_statusRings = nullptr;
}

void CUPCrate::Update(int dt)
{
    CEntity::Update(dt);
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    // Set afresh on each update, so the immunity returns when the mutation ends. Without a
    // mutation manager the crate stays immune.
    SetImmunity(DT_POISON, !(mutations && mutations->IsMutationActive(ZU_RUST)));
}

int CUPCrate::ScaleDamage(int amount, int type)
{
    // A grenade hit of 20000 becomes 2000000, the crate's full hit points, while 1500 of fire
    // shrinks to 100.
    return ScaleDamageByType(amount, type, kResistance);
}

bool CUPCrate::Damage(int amount, int type, int attackerKey, const vect2f&)
{
    const int scaled = ScaleDamage(amount, type);
    // The base is called even for a hit scaled to zero, but such a hit is reported as not dealt.
    // The hit's direction is not passed on.
    return CEntity::Damage(scaled, type, attackerKey, vect2f()) && scaled > 0;
}

void CUPCrate::Kill()
{
    // A second call must not repeat the blast or the notice, which would announce the same crate
    // twice.
    if (GetIsDead())
        return;
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        effects->Blast(BlastRequest::Explosion(GetHandleKey(), GetTeam(), m_pos, kBlastRadius, 0,
                                               kBlastImpulse, DT_NORMAL));
    m_world->PostNotification(NT_POWERUP_CAPTURED, GetId(), &m_pos, "");
    CEntity::Kill();
}
