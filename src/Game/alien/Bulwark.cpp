/*
 * Runs a bone wall from growth to collapse and lets other code raise one without crowding another.
 * SpawnBulwark checks the spot, makes the wall and adds it to the world; the caller then adjusts
 * life, strength and owner through setters that return the wall. Update finishes the growth and
 * ends the wall when its time runs out or its owner is gone. Damage scales each hit by type and
 * redraws the wear from the remaining hit points. Two gauges collect the scaled damage, so debris
 * and dust follow the amount of damage and not the number of hits.
 */
#include "alien/Bulwark.h"

#include "alien/AlienMutations.h"
#include "audio/AudioEngine.h"
#include "effects/ParticleDetail.h"
#include "engine/CheckedNumber.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/DamageResistance.h"
#include "world/core/EntityConstants.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorldServices.h"

#include <vector>

namespace
{
constexpr float kRadius = 2.7f;
constexpr int kDrawLayer = 10;
constexpr int kDrawLayerOver = 12;
constexpr int kDrawLayerUnder = 5;
constexpr int kFlags =
    EF_SHOOTABLE | EF_GRENADE_CONTACT | EF_PUSH_OTHER_TEAM | EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT;
constexpr int kTallyDrainMs = 10000;
constexpr float kBurnSeconds = 1.0f / 3.0f;
constexpr int kDebrisDamage = 15000;
constexpr int kPuffDamage = 3000;
constexpr int kDeathEffectLayer = 25;

bool IsReflectionActive(IEntityWorld* world)
{
    // A null world, or one without a mutation manager, counts as reflection being off.
    const IMutationManager* mutations = world ? world->GetServices().Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(kReflectionMutation);
}

// Hard armour against bullets and flame, brittle against blasts.
constexpr DamageFactor kResistance[] = {
    DamageOver(DT_NORMAL, 5),
    DamageOver(DT_BURN, 4),
    DamageTimes(DT_GRENADE, 10),
    DamageOver(DT_POISON, 2),
    // A suicide alien's blast.
    DamageTimes(128, 2),
    DamageOverInFloat(DT_SNIPER, 4.5f),
};

// A dust puff, or a spinning flame puff when the wall burns; draws the angle
// and then (burning) the spin.
AnimationEffectLook DustPuff(const vect2f& position, bool burning)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    AnimationEffectLook look;
    look.position = position;
    look.animation = "BWPuff";
    look.colour = burning ? "FlamePuff" : "DustPuff";
    look.angle = random.GetRange(0.0f, 360.0f);
    // The spin lies between -720 and 720.
    if (burning)
        look.angularVelocity = 2.0f * random.GetRange(-360.0f, 360.0f);
    return look;
}
} // namespace

CBulwark::CBulwark(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    m_shadowOffset = 1.0f;
    m_radius = kRadius;
    m_drawLayer = kDrawLayer;
    m_pos = position;
    SetTeam(TEAM_RED);
    SetFlag(true, kFlags);
    SetStrength(1.0f);
    m_angle = CRandomGenerator::GetInstance().GetRange(0.0f, 360.0f);
    SetNotable(true);
    SetBaseThreat(1.0f);
    m_poisonPeriod = kTallyDrainMs;
    SetBurnDuration(kBurnSeconds);
    // The mutation callbacks below only report later changes, so a wall made while reflection is
    // on must read the state here.
    SetSecondaryHPThreshold(IsReflectionActive(world) ? kReflectChance : 0.0f);
    SetIsTargetable(false);
    SetAnimationByName("BoneBulwarkSpawning", true);
    m_killCategory = KC_BULWARK;
}

CBulwark::~CBulwark() = default;

CBulwark* CBulwark::SetDuration(int ms)
{
    m_lifeTimer.Reset(ms);
    if (ms == 0)
        m_deathNoticeKind = DNK_OTHER;
    return this;
}

CBulwark* CBulwark::SetStrength(float strength)
{
    // Strength 0.5 gives 45500 hit points; a negative strength is held at 0.
    SetMaxHitPoints(std::max(0, CheckedTruncToInt(static_cast<double>(strength) * kFullStrengthHitPoints)));
    m_debrisGauge = CClampedCounter(kDebrisDamage, 0);
    return this;
}

CBulwark* CBulwark::SetOwner(CEntity* owner)
{
    // The key is kept instead of the pointer, so Update can ask whether the owner still exists
    // without touching a deleted entity. Key 0 means no owner.
    m_owner = owner ? owner->GetHandleKey() : 0;
    return this;
}

CBulwark* CBulwark::SetOverUnder(bool over)
{
    m_drawLayer = over ? kDrawLayerOver : kDrawLayerUnder;
    return this;
}

void CBulwark::ShowWear()
{
    // Full hit points give progress 0, the intact frame; with a quarter left it is 0.75.
    m_animation.SetProgress(1.0f - GetHPFraction());
}

void CBulwark::Update(int dt)
{
    CEntity::Update(dt);
    if (!m_grown && m_animation.IsFinished())
    {
        SetAnimationByName("BoneBulwark", true);
        // From here hit points choose the frame, not time. ShowWear must follow at once, because
        // hits taken during growth did not change the picture.
        m_animation.Freeze();
        ShowWear();
        m_grown = true;
    }
    // A maximum of 0 means no time limit. Without that test an empty timer would read as run out
    // and the wall would go at once.
    if (m_lifeTimer.GetMaximum() != 0 && m_lifeTimer.Add(-dt))
        Kill();
    if (m_owner != 0 && !GetEntityByHandleKey(m_owner))
        Kill();
    // The threat scale grows with the damage: 0 for an untouched wall, 0.75 with a quarter of its
    // hit points left.
    SetThreatScale(1.0f - GetHPFraction());
}

void CBulwark::LoadFromXML(const TiXmlElement* element)
{
    if (const char* duration = XmlChildText(element, "duration"))
        SetDuration(TextToInt(duration, m_lifeTimer.GetMaximum()));
    CEntity::LoadFromXML(element);
}

void CBulwark::Kill()
{
    const bool burning = GetIsBurning();
    if (IEffectSpawner* effects = EffectsOf(m_world))
    {
        // The debris size follows the maximum hit points, not those left: 3 for a wall of strength
        // 1, 1.5 for one of strength 0.5.
        effects->Spill(SpillRequest::Debris(
            "BulwarkDebris", m_pos, static_cast<float>(GetMaxHitPoints()) * 3.0f / kFullStrengthHitPoints,
            burning));
        AnimationEffectLook puff = DustPuff(m_pos, burning);
        puff.scale = 2.0f;
        puff.timeGrading = 1.5f;
        puff.drawLayer = kDeathEffectLayer;
        effects->Flash(FlashRequest::Animation(puff));
    }
    CAudioEngine::GetInstance().PlaySoundEventAt("BulwarkDeath", m_pos);
    CEntity::Kill();
}

bool CBulwark::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    amount = ScaleDamageByType(amount, type, kResistance);
    // The zero vector keeps the hit from pushing the wall; the real direction only serves to place
    // the dust below.
    const bool dealt = CEntity::Damage(amount, type, attackerKey, vect2f());
    if (m_grown)
        ShowWear();
    if (!dealt)
        return false;

    IEffectSpawner* effects = EffectsOf(m_world);
    m_debrisGauge.Add(amount);
    // The gauge is clamped at this same value, so three scaled hits of 5000 spill debris once, and
    // so does a single hit of 40000; the excess is dropped.
    if (m_debrisGauge.GetValue() >= kDebrisDamage)
    {
        // A hit above 91000 sizes the debris by itself, so 182000 gives 2. A smaller hit uses the
        // hit-point fraction left after it, so a worn wall sheds smaller pieces.
        const float size = amount > kFullStrengthHitPoints
                               ? static_cast<float>(amount) / kFullStrengthHitPoints
                               : GetHPFraction();
        if (effects)
            effects->Spill(SpillRequest::Debris("BulwarkDebris", m_pos, size, GetIsBurning()));
        m_debrisGauge.SetValue(0);
    }
    if (amount > 0)
    {
        m_puffGauge.Add(amount);
        // The gauge's own ceiling, set in the header, is also 3000. Raising this threshold alone
        // would stop the puffs, as the clamped value could not reach it.
        if (m_puffGauge.GetValue() >= kPuffDamage && !GetIsDead())
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            // The detail setting is the chance of a puff. The gauge is emptied whether or not one
            // appears.
            if (random.GetBool(ParticleDetail::Get()))
            {
                vect2f offset = direction;
                offset.Normalize();
                // The puff sits 0.7 to 1 radius from the centre, then turns up to 45 degrees
                // either way from the hit's direction.
                offset *= random.GetRange(0.7f, 1.0f) * m_radius;
                offset.Rotate(random.GetRange(-1.0f, 1.0f) * PI * 0.25f);
                const AnimationEffectLook puff = DustPuff(m_pos + offset, GetIsBurning());
                if (effects)
                    effects->Flash(FlashRequest::Animation(puff));
            }
            m_puffGauge.SetValue(0);
        }
    }
    // Poison ticks stay silent, so a poisoned wall does not repeat the hit sound with each tick.
    if (type != DT_POISON_TICK)
        CAudioEngine::GetInstance().PlaySoundEventAt("BulwarkDamage", m_pos);
    return dealt;
}

void CBulwark::OnMutationActivated(int mutation)
{
    if (mutation == kReflectionMutation)
        SetSecondaryHPThreshold(kReflectChance);
}

void CBulwark::OnMutationDeactivated(int mutation)
{
    if (mutation == kReflectionMutation)
        SetSecondaryHPThreshold(0.0f);
}

namespace
{
// A bulwark's centre strictly closer than the radius; none is looked for at
// a radius of 0 or below.
bool BulwarkStandsNear(IEntityWorld& world, const vect2f& position, float radius)
{
    // Written as a negation so that a radius that is not a number is refused too.
    if (!(radius > 0.0f))
        return false;
    std::vector<CEntity*> candidates;
    // The grid only gathers candidates; the type and the distance between centres decide.
    world.GetSpatialGrid().QueryCircle(position, radius, candidates);
    for (CEntity* candidate : candidates)
        if (dynamic_cast<CBulwark*>(candidate) && IsDistLess(candidate->GetPos(), position, radius))
            return true;
    return false;
}
} // namespace

CBulwark* SpawnBulwark(IEntityWorld& world, const vect2f& position, float radius)
{
    // A refused spot plays no sound and returns null, so callers must test the result before
    // chaining setters.
    if (BulwarkStandsNear(world, position, radius))
        return nullptr;
    CBulwark* bulwark = new CBulwark(&world, position);
    // Like every effect a spawner makes, it joins the grid with the next
    // step's refill.
    world.AddEntity(bulwark, false);
    CAudioEngine::GetInstance().PlaySoundEventAt("BonesSpawned", position);
    return bulwark;
}
