// What a hit does to a marine, and its death.

#include "human/Human.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "human/AmmoBelt.h"
#include "human/BaseWeapon.h"
#include "human/HumanForces.h"
#include "human/MarineClass.h"
#include "human/MarineServices.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/SpillRequest.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/PointerTypes.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"
#include "world/queries/TargetFilter.h"

#include <vector>

namespace
{
constexpr float kAggroRange = 100.0f;
} // namespace

bool CHuman::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    CEntity* attacker = attackerKey ? GetEntityByHandleKey(attackerKey) : nullptr;
    if (!GetIsInfested() && type == DT_HEAL && attacker && !attacker->GetBuilding())
    {
        // The medic's work is counted as it lands: what the heal is worth to
        // this marine now.
        m_world->ChangeStat(ST_HEALED_MEDIC_MARINES, GetHealFactor() * static_cast<float>(-amount));
    }
    if (amount > 0)
    {
        if (GetIsInfested())
            amount = static_cast<int>(amount * 1.25f);
        if (type == DT_GRENADE)
            amount *= 7;
        else if (type == DT_EXPLOSIVE)
            amount = GetIsInfested() ? amount * 2 : amount / 2;
        else if (type == 128)
            amount *= 2;
        else if (type == DT_BURN && m_weaponType == WT_FLAMETHROWER)
            amount /= 8;

        const bool unresistable =
            (type & (DT_BURN | DT_GRENADE | DT_POISON_TICK | DT_SNIPER | DT_STASIS)) != 0;
        if (!unresistable)
            amount /= MarineClassOf(m_weaponType).resistDivisor;
        if (m_weaponType == WT_SABOTEUR && type != DT_POISON_TICK)
            amount *= 4;
        if (m_weaponType == WT_MINIGUN && !unresistable)
            ApplyInvulnerability(5000);

        // An infested marine losing a fight it picked turns on whoever hurts it.
        const bool enraged =
            GetIsInfested() && m_state == MS_FOCUS_ATTACK && GetHitPoints() < 0.7f * GetMaxHitPoints();
        if (attacker && attacker->GetNotable() && !attacker->GetIsFriendlyWith(this))
        {
            // Standing, assaulting or guarding, a marine at least answers a
            // hit with a mini grenade; on other errands only rage turns it.
            const bool standsItsGround = m_state == MS_ASSAULT || m_state == MS_IDLE || m_state == MS_PROTECT;
            const bool free = m_focusTarget == 0;
            const bool turns = enraged || (m_state == MS_IDLE && m_autoHunt && free) ||
                               ((m_state == MS_ASSAULT || m_state == MS_PROTECT) && free);
            if (turns)
            {
                CTargetFilter filter(m_world->GetVectorMap(), m_pos, m_weapon->GetDamageType());
                if (GetIsValidTarget(attacker, kAggroRange, filter, !GetIsInfested()))
                {
                    m_focusTarget = attacker->GetHandleKey();
                    m_huntDelay.SetValue(0);
                    if (m_state == MS_PROTECT)
                        AlertTeammates(attacker);
                }
            }
            if (turns || standsItsGround)
                m_launcher.TryMiniGrenade(attacker);
        }
        if (type != DT_POISON_TICK)
        {
            m_activityTimer.SetValue(m_activityTimer.GetMaximum());
            SetArmed(false);
            if (!GetIsInvulnerable())
            {
                if (type == DT_EXPLOSIVE)
                    m_slow.ApplyFullSlow();
                else if (type != DT_STASIS && type != DT_SQUAD_SHARE)
                    m_slow.AddHitSlow();
            }
        }
        m_reactions.PlayHitPuff(amount, type, direction);
    }
    if (amount > 0 && GetIsPlayerControlled() && type != DT_POISON_TICK && type != DT_STASIS &&
        type != DT_SQUAD_SHARE && MarineServices::IsUpgradeActive(m_world, MU_REGENERATION))
    {
        // Regeneration spreads every hit over the living squad. Without a
        // living squad there is no one to share with, and the hit lands here.
        CHumanForces* forces = MarineServices::HumanForcesOf(m_world);
        const std::vector<CEntity*> squad = forces ? forces->GetLiveSquadMarines() : std::vector<CEntity*>();
        if (!squad.empty())
        {
            m_world->BroadcastDamage(this, amount, type, attackerKey);
            const int share = amount / static_cast<int>(squad.size());
            for (CEntity* member : squad)
                member->Damage(share, DT_SQUAD_SHARE, 0, vect2f());
            // The squad took the hit between them: no one cries out for it.
            return true;
        }
    }
    if (amount > 0)
        m_reactions.PlayHurtSound(type);
    if ((m_godMode || m_inspiration.GetIsInspired()) && amount >= 0)
    {
        // God mode and inspiration keep the marine standing: no hit takes it
        // below the floor, and a marine already there takes nothing.
        if (GetHitPoints() - amount <= kInspirationFloor)
        {
            amount = GetHitPoints() - kInspirationFloor;
            if (amount <= 0)
                return false;
        }
    }
    return CEntity::Damage(amount, type, attackerKey, vect2f());
}

void CHuman::Kill()
{
    // A site loses its builder with the marine.
    if (m_state == MS_ACTIVATE && !GetIsDead())
    {
        CEntity* target = GetEntityByHandleKey(m_focusTarget);
        m_state = MS_IDLE;
        if (IActivatable* activation = target ? target->GetActivatable() : nullptr)
            activation->OnActivatorGone();
    }
    CEntity::Kill();
}

void CHuman::Die(int overkill)
{
    if (GetIsDead())
        return;
    IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>();
    if (effects)
        effects->Spill(SpillRequest::BloodPuff(m_pos, 1.5f, 1.0f, GetIsInfested()));
    if ((GetIsPlayerControlled() || GetIsInfested()) &&
        MarineServices::IsUpgradeActive(m_world, MU_DEATHAMMO))
        m_world->AddEntity(new CAmmoBelt(m_world, m_pos), true);
    if (GetIsInfested())
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("InfestedMarineDeath", m_pos);
        if (effects)
            effects->Spill(SpillRequest::AlienBloodSplash(m_pos, 0.8f));
    }
    else
    {
        CAudioEngine::GetInstance().PlaySoundEventAt("MarineDeath", m_pos);
        if (effects)
            if (CEntity* marker = effects->Make(LastingRequest::WarningMarker(m_pos, PNT_DEAD_SOLDIER)))
                m_world->AddEntity(marker, true);
        if (GetIsPlayerControlled() && MarineServices::IsMutationActive(m_world, ZU_NECROPHAGE))
        {
            // The aliens feed on the fallen: an egg that hatches a copy.
            EntitySpawn spawn;
            spawn.world = m_world;
            spawn.position = m_pos;
            const CEntityFactory& factory = m_world->GetEntityFactory();
            if (CEntity* egg = factory.Create("CMimicEgg", spawn))
            {
                m_world->AddEntity(egg, true);
                factory.RunAfterAdd("CMimicEgg", egg);
            }
        }
        if (GetIsPlayerControlled())
        {
            // A maintainer reading a lost game's log sees where the squad bled.
            CLog::GetInstance().Printf("Marine lost at (%.1f, %.1f)", m_pos.x, m_pos.y);
            m_world->ChangeStat(ST_LOST_MARINES, 1.0f);
        }
    }
    CEntity::Die(overkill);
}
