/*
 * Runs an egg cluster that stores up the damage it takes for blood splashes and releases its
 * defenders when it is killed. Damage adds to a gauge and keeps one blood fountain going; Kill
 * makes the burst and asks the defender factory for the aliens. The splash helper is a free
 * function that works on any position and direction.
 */
#include "alien/DummyTarget.h"

#include "alien/DefenderFactory.h"
#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <cmath>

namespace
{
constexpr float kRadius = 1.5f;
constexpr int kDrawLayer = 12;
constexpr float kBaseThreat = 100.0f;

} // namespace

void ThrowStructureSplash(IEntityWorld* world, const vect2f& position, const vect2f& direction)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    vect2f offset = direction;
    // The bell-shaped draw lies between -1 and 1, so the turn is at most 45 degrees to either side
    // and small turns are likelier.
    offset.Rotate(random.GetRangeBell(2, -1.0f, 1.0f) * PI * 0.25f);
    offset *= random.GetRange(0.5f, 1.0f);
    if (IEffectSpawner* effects = EffectsOf(world))
        effects->Spill(SpillRequest::BloodPuff(position + offset, 1.0f, 0.0f, true));
}

CDummyTarget::CDummyTarget(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    m_radius = kRadius;
    m_shadowOffset = 0.9f;
    m_pos = position;
    m_drawLayer = kDrawLayer;
    SetTeam(TEAM_RED);
    SetFlag(true, kAlienCreatureFlags);
    m_deathNoticeKind = DNK_OTHER;
    m_building = true;
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    SetBaseThreat(kBaseThreat);
    SetAnimationByName("DummyTarget", true);
    // A random starting point keeps clusters placed side by side from moving in step.
    m_animation.SetProgress(CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f));
}

CDummyTarget::~CDummyTarget() = default;

bool CDummyTarget::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    if (type == DT_GRENADE)
        amount *= 15;
    // The base class gets a zero direction so that the hit does not push the cluster; the real one
    // is kept for the splash.
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()) || amount <= 0)
        return false;
    // One splash per 10000 damage taken, however it is split into hits.
    m_splashGauge.Add(amount);
    // The gauge restarts from zero, so a single hit of 25000 makes one splash and carries nothing
    // over.
    if (m_splashGauge.GetValue() >= m_splashGauge.GetMaximum())
    {
        ThrowStructureSplash(m_world, m_pos, direction);
        m_splashGauge.SetValue(0);
    }
    // A new fountain is made only once the handle to the last one is no longer valid, so rapid
    // hits do not pile them up.
    if (!m_bloodFountain.GetIsValid())
        if (IEffectSpawner* effects = EffectsOf(m_world))
            if (CEntity* fountain = effects->Spill(SpillRequest::BloodFountain(this)))
            {
                m_world->AddEntity(fountain, false);
                m_bloodFountain.Set(fountain);
            }
    CAudioEngine::GetInstance().PlaySoundEventAt("AlienBuildingDamage", m_pos);
    return true;
}

void CDummyTarget::Kill()
{
    // A last hit and a script's removal can meet in one step: one burst.
    if (GetIsDead())
        return;
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Spill(SpillRequest::AlienBloodSplash(m_pos, 0.8f));
    CAudioEngine::GetInstance().PlaySoundEventAt("AlienEggDeath", m_pos);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < kDefenders; ++i)
    {
        const float angle = random.GetRange(0.0f, TWO_PI);
        // Up to 3 units from the centre; the same offset gives the facing, so the defenders look
        // outwards.
        const vect2f offset = MakePolar(random.GetRange(0.0f, 2.0f * m_radius), angle);
        SpawnDefensiveAlien(*m_world, m_team, m_pos + offset, std::atan2(offset.y, offset.x) * 180.0f / PI);
    }
    CEntity::Kill();
}
