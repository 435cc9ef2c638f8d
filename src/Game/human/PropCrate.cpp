/*
 * Lets a crate be towed and decides when it falls apart. The tow handle is what the rest turns on:
 * activation and the level script set or clear it, and Update reads it to choose between coasting
 * and being pulled. A pulled crate follows its tower beyond the gap, slows it and turns towards
 * it. Once the tower has vanished, a countdown can end in Break.
 */
#include "human/PropCrate.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/core/WorldServices.h"

namespace
{
constexpr float kRadius = 0.4f;
constexpr float kShadowOffset = 0.6f;
constexpr int kDrawLayer = 12;
constexpr float kCoastFactor = 0.95f;

constexpr float kDebrisSize = 5.0f;
constexpr float kBlastRadius = 7.0f;
constexpr int kBlastDamage = 10000;
constexpr float kBlastImpulse = 60.0f;
constexpr float kShakeStrength = 1.5f;
constexpr int kShakeSteps = 30;
} // namespace

CPropCrate::CPropCrate(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetShadow(kShadowOffset, m_shadowAlpha);
    SetDrawLayer(kDrawLayer);
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    SetAnimationByName("PropCrate", true);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
}

CPropCrate::~CPropCrate() = default;

void CPropCrate::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    world->GetRoles().Register(ER_TOWABLE, this);
}

void CPropCrate::SetActivation(bool on)
{
    // The crate is its own activatable, and null switches it off. Update reads the same pointer,
    // so a crate that is switched on does not break when its tower vanishes.
    SetActivatable(on ? this : nullptr);
}

void CPropCrate::AttachTo(CEntity* entity)
{
    if (entity == m_tow.GetPtr())
        return;
    CTowTrail::ReleaseEverythingTowedBy(*m_world, entity);
    m_tow.Set(entity);
}

bool CPropCrate::CanActivate(CEntity* activator)
{
    // Without the null test, a null activator would match the empty handle of a free crate and
    // pass for its tower.
    if (activator && activator == m_tow.GetPtr())
    {
        m_tow.Clear();
        if (GetIsFriendly(GetPlayerTeam()))
            m_world->AddFloatingText(m_pos, "DETACHED", 8);
        return false;
    }
    CTowTrail::ReleaseEverythingTowedBy(*m_world, activator);
    m_tow.Set(activator);
    m_world->PostNotification(NT_POWERUP_TOWED, GetId(), &m_pos, "");
    return false;
}

std::string CPropCrate::GetActivationText(const std::string& prefix) const
{
    return prefix + (m_tow.GetIsValid() ? "Detach Crate" : "Tow Crate");
}

void CPropCrate::Update(int dt)
{
    CEntity::Update(dt);
    if (GetIsDead())
        return;

    CEntity* tower = m_tow.GetPtr();
    if (!tower)
    {
        // Applied once per step whatever dt is: ten steps leave about 60% of the speed.
        m_vel *= kCoastFactor;
        m_dragRamp.SetValue(m_dragRamp.GetMaximum());
        // What the script tied it to is gone and no marine may take it over.
        if (!GetActivatable() && m_tow.GetWasValid() && m_breakTimer.Add(-dt))
            Break();
        return;
    }

    // Refilled in each attached step, so the full 600 ms run from the loss of the tower.
    m_breakTimer.SetValue(m_breakTimer.GetMaximum());
    const vect2f towerPos = tower->GetPos();
    vect2f dir;
    const float dist = CTowTrail::Measure(*this, towerPos, dir);
    if (kTowGap < dist)
    {
        m_trail.Follow(*this, towerPos, dist, kTowGap, kMaxSpeed, dir);
        // The counter falls from 2000 while pulling: after 1000 ms the ramp is 0.5, which squared
        // gives a quarter of the set drag. A slack line does not refill it; having no tower does.
        const float ramp =
            1.0f - static_cast<float>(m_dragRamp.GetValue()) / static_cast<float>(m_dragRamp.GetMaximum());
        CTowTrail::Drag(tower, m_drag * ramp * ramp);
        m_dragRamp.Add(-dt);
    }
    else
    {
        m_vel = vect2f();
        m_trail.Clear();
    }
    m_trail.Trim();

    if (dir.LengthSq() > 0.0f)

        m_angle = dir.GetAngle() * 360.0f / TWO_PI;
    if (dist >= GetRadius())
        m_trail.UpdateBeam(*this, towerPos, dist);
}

void CPropCrate::Break()
{
    if (GetIsDead())
        return;
    // Without an effect spawner there is no debris or blast, but the crate still dies.
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
    {
        effects->Spill(SpillRequest::Debris("StructDebris", m_pos, kDebrisSize, true));
        effects->Blast(BlastRequest::Explosion(GetHandleKey(), GetTeam(), m_pos, kBlastRadius, kBlastDamage,
                                               kBlastImpulse, DT_NORMAL));
    }
    m_world->ShakeCamera(kShakeStrength, kShakeSteps, m_pos);
    CAudioEngine::GetInstance().PlaySoundEventAt("BuildingDeath", m_pos);
    Kill();
}
