/*
 * Runs a mine on three countdowns: one holds off arming while a threat is close, one arms it, and
 * one spaces out its warnings. OnThreatNearby restarts the first and third and sets off the blast,
 * while Update runs all of them down. Explode and Die both end in Kill, but only Explode on an
 * armed, living mine does harm.
 */
#include "alien/ZombieMine.h"

#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <algorithm>

namespace
{
constexpr float kRadius = 0.3f;
constexpr int kHitPoints = 4800;
constexpr int kTallyDrainMs = 2000;
constexpr int kWarningMs = 2000;
// Marines near a mine see it as a threat worth shooting; otherwise it hides.
constexpr float kQuietThreatScale = 20.0f;
constexpr float kWarnedThreatScale = 220.0f;
constexpr float kBlastImpulse = 40.0f;
constexpr int kPuffLayer = 25;

} // namespace

CZombieMine::CZombieMine(IEntityWorld* world, const vect2f& position) : CEntity(world), m_blastRing(this)
{
    m_radius = kRadius;
    m_pos = position;
    SetTeam(TEAM_RED);
    SetFlag(true, EF_SHOOTABLE);
    m_building = true;
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    m_poisonPeriod = kTallyDrainMs;
    // Blasts are grenade damage: one mine going off never sets off the next.
    SetImmunity(DT_GRENADE, true);
    SetIsTargetable(false);
    SetAnimationByName("ZombieMine", true);
    m_blastRing.SetPrimaryRadius(kBlastRadius);
    m_blastRing.UseAltColours();
    // Points into this same object, so the ring lives exactly as long as the mine.
    m_rangeRing = &m_blastRing;
}

CZombieMine::~CZombieMine() = default;

void CZombieMine::Update(int dt)
{
    CEntity::Update(dt);
    // Runs down before the arming check, so the update that ends the alert also starts the arming.
    // After a threat leaves, that makes 500 ms of alert and then 1000 ms of arming. An armed mine
    // stays armed when someone comes close, as the alert only holds back the countdown.
    m_alertTimer.Add(-dt);
    // Laid beside marines, or burning, it waits before it arms.
    if (!GetIsBurning() && m_alertTimer.IsZero())
        m_armTimer.Add(-dt);
    if (m_warningTimer.Add(-dt))
        SetThreatScale(kQuietThreatScale);
}

void CZombieMine::OnThreatNearby(CEntity* threat)
{
    // A threat immune to the blast's damage type neither delays, warns nor triggers the mine.
    if (!threat || threat->GetIsImmuneTo(DT_GRENADE))
        return;
    const float distance = (threat->GetPos() - m_pos).Length();
    if (distance < kAlertRadius)
        m_alertTimer.SetValue(m_alertTimer.GetMaximum());
    // An unarmed mine stays silent here; the alert restarted above keeps it from arming under the
    // threat's feet.
    if (distance < kBlastRadius)
    {
        if (GetIsArmed())
            Explode(DT_GRENADE);
        return;
    }
    if (distance < kWarningRadius)
    {
        // Warned once while someone lingers; again only after a clear spell.
        if (m_warningTimer.IsZero())
        {
            CAudioEngine::GetInstance().PlaySoundEventAt("MineWarning", m_pos);
            if (IEffectSpawner* effects = EffectsOf(m_world))
                if (CEntity* wave = effects->Flash(FlashRequest::WarningWave(m_pos)))
                    m_world->AddEntity(wave, false);
        }
        // Set after the zero test above, since setting it first would silence every warning. Each
        // call restarts it, so the sound returns only after 2000 ms without a threat in the
        // warning band.
        m_warningTimer.SetValue(kWarningMs);
        SetThreatScale(kWarnedThreatScale);
    }
}

void CZombieMine::Explode(int damageType)
{
    // An unarmed mine skips the blast and is just removed by the Kill below.
    if (GetIsArmed() && !GetIsDead())
    {
        if (IEffectSpawner* effects = EffectsOf(m_world))
        {
            effects->Blast(BlastRequest::RadialImpulse(0, TEAM_RED, m_pos, kBlastRadius, kBlastDamage,
                                                       kBlastImpulse, damageType));
            if (CEntity* splat = effects->Spill(SpillRequest::PoisonSplat(m_pos + m_vel * 0.02f, 0.7f)))
                m_world->AddEntity(splat, false);
            AnimationEffectLook puff;
            puff.position = m_pos;
            puff.animation = "BWPuff";
            puff.colour = "PoisonPuff";
            puff.angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
            puff.scale = 2.0f;
            puff.drawLayer = kPuffLayer;
            effects->Flash(FlashRequest::Animation(puff));
            effects->Spill(SpillRequest::PoisonDecal(m_pos, 2.5f));
        }
        // Shake and sound do not depend on the effect spawner, so they come even when it is
        // missing.
        m_world->ShakeCamera(1.0f, 30, m_pos);
        CAudioEngine::GetInstance().PlaySoundEventAt("MineExplosion", m_pos);
    }
    Kill();
}

bool CZombieMine::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    // A poison tick disarms the mine by refilling the arming time, and its damage still goes
    // through.
    if (type == DT_POISON_TICK)
        m_armTimer.SetValue(m_armTimer.GetMaximum());
    else if (type == 128)
        amount *= 3;
    else if (type == DT_EXPLOSIVE)
        amount = std::min(amount, GetMaxHitPoints() / 2);
    return CEntity::Damage(amount, type, attackerKey, vect2f());
}

void CZombieMine::Die(int /*overkill*/)
{
    // Shot dead, the mine does not go off.
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Spill(SpillRequest::PoisonDecal(m_pos, 1.5f));
    Kill();
}
