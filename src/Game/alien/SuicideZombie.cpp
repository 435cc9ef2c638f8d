#include "alien/SuicideZombie.h"

#include "engine/RandomGenerator.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/SpillRequest.h"

namespace
{
constexpr float kReach = 0.75f;
constexpr int kCooldownMs = 700;
constexpr float kMass = 0.65f;
// The charge: after this much life while chasing, the speed climbs towards
// the base speed plus kChargeBoost, by kBlend of the gap each step.
constexpr int kChargeAfterMs = 3000;
constexpr float kChargeBoost = 25.0f;
constexpr float kBlend = 0.03f;
constexpr float kBlastRadius = 3.0f;
constexpr float kPushRadius = 6.0f;
constexpr float kPush = 300.0f;
// A charging alien's blast reaches further.
constexpr float kAlienBlastRadius = 5.0f;
constexpr float kAlienBlastPerSpeed = 0.5f;
// Where the poison lands ahead of a moving alien, in seconds of its velocity.
constexpr float kSplatLead = 0.02f;
constexpr float kSplatSize = 0.7f;
constexpr float kPuffScale = 4.0f;
constexpr int kPuffLayer = 25;
constexpr float kDecalSize = 2.5f;
constexpr float kShakeStrength = 1.0f;
constexpr int kShakeSteps = 30;
} // namespace

CSuicideZombie::CSuicideZombie(IEntityWorld* world, const vect2f& position) : CBaseZombie(world, position)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    SetMaxHitPoints(kHitPoints);
    m_speed = 0.0f;
    m_reach = kReach;
    m_attackTimer = CClampedCounter(kCooldownMs, kCooldownMs);
    m_mass = kMass;
    SetPoisonPeriod(random.GetRangeInt(200, 400));
    m_threatScaleFar = 0.0f;
    m_threatScaleNear = 280.0f;
    SetIsTargetable(false);
    m_baseSpeed = random.GetRange(2.0f, 4.0f);
    SetAnimationSet("EnragedZombie");
}

void CSuicideZombie::Die(int overkill)
{
    PlaySound("AlienDeath");
    CBaseZombie::Die(overkill);
}

void CSuicideZombie::Update(int dt)
{
    const int age = m_lifeTimer.GetMaximum() - m_lifeTimer.GetValue();
    const float goal =
        m_state == ZS_CHASING && age > kChargeAfterMs ? m_baseSpeed + kChargeBoost : m_baseSpeed;
    m_speed = goal * kBlend + m_speed * (1.0f - kBlend);
    CBaseZombie::Update(dt);
}

bool CSuicideZombie::Damage(int amount, int type, int attackerKey, const vect2f&)
{
    const bool took = CEntity::Damage(amount, type, attackerKey, vect2f());
    if (took)
        m_speed = 0.0f;
    return took;
}

bool CSuicideZombie::Attack(CEntity*)
{
    if (!GetIsDead())
    {
        // Gone before the blasts, so that its own third blast (which spares
        // only the player's side) cannot kill it a second time with the
        // death effects and rewards of a shot alien.
        Kill();
        const vect2f at = m_pos;
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        IEffectSpawner* effects = GetEffects();
        if (effects)
        {
            effects->Blast(
                BlastRequest::RadialImpulse(0, TEAM_RED, at, kBlastRadius, kBlastDamage, 0.0f, DT_NORMAL));
            effects->Blast(
                BlastRequest::RadialDamage(0, TEAM_RED, at, kPushRadius, 0, kPush, DT_NORMAL, false, 0));
            effects->Blast(BlastRequest::RadialImpulse(0, TEAM_BLUE, at,
                                                       m_speed * kAlienBlastPerSpeed + kAlienBlastRadius,
                                                       kAlienBlastDamage, kPush, kBlastDamageType));
            if (CEntity* splat =
                    effects->Spill(SpillRequest::PoisonSplat(at + m_vel * kSplatLead, kSplatSize)))
                m_world->AddEntity(splat, false);
            AnimationEffectLook puff;
            puff.position = at;
            puff.animation = "BWPuff";
            puff.colour = "PoisonPuff";
            puff.angle = random.GetRange(0.0f, 360.0f);
            puff.scale = kPuffScale;
            puff.drawLayer = kPuffLayer;
            effects->Flash(FlashRequest::Animation(puff));
            effects->Spill(SpillRequest::PoisonDecal(at, kDecalSize));
        }
        else
        {
            random.GetRange(0.0f, 360.0f); // the puff's angle, drawn all the same
        }
        m_world->ShakeCamera(kShakeStrength, kShakeSteps, at);
        PlaySound("MineExplosion");
    }
    return true;
}
