/*
 * Runs a stationary alien boss whose step, hits and drawing meet in a handful of clamped counters
 * and switches. Update drains the cooldowns, heals, pays for spawn attempts out of an energy
 * store, then lets the health cap and god mode overrule the result. Damage scales a hit, passes it
 * to the base entity and, if it counted, refills the delay that holds back healing; it may also
 * set off the shield, the guardians and the debris. OnThreatNearby only winds up the alert timer,
 * and the spawning follows in Update.
 */
#include "alien/HiveBoss.h"

#include "alien/BruteZombie.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "audio/PlaySound.h"
#include "engine/CheckedNumber.h"
#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/LightMap.h"
#include "render/ShaderManager.h"
#include "render/ShaderProgram.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/GuardianBase.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/DamageResistance.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/core/WorldServices.h"
#include "world/queries/RoleQueries.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kDrawLayer = 14;
constexpr float kDamageLimiterRate = 100000.0f;
constexpr float kExecuteThreshold = 0.65f;
constexpr float kThreat = 100.0f;
// A full heal takes this many seconds once the boss is left alone.
constexpr unsigned kRegenSeconds = 20;
// The energy refills by dt / this each step: 3 per 16 ms step.
constexpr unsigned kEnergyRefillDivisor = 5;
constexpr float kAlertReach = 100.0f;
constexpr int kInvulnerableTextKind = 6;
constexpr int kBleedingJets = 10;
constexpr int kMaxBleedJets = 15;
constexpr float kLightSizePerRadius = 8.0f;
constexpr float kGuardianSightHalfWidth = 1.0f;
constexpr int kPulsePeriodMs = 5000;
constexpr float kGodDiscGrowth = 3.5f;

// The draw that decides each offensive spawn, by type: brutes come one
// attempt in three, spitters ten in eleven.
float SpawnChance(int type)
{
    switch (type)
    {
    case CHiveBoss::ST_BRUTE:
        return 1.0f / 3.0f;
    case CHiveBoss::ST_SPITTER:
        return 10.0f / 11.0f;
    default:
        return 1.0f;
    }
}

// The hive's resistance, harder still against flame, blasts and snipers.
constexpr DamageFactor kResistance[] = {
    DamageOver(DT_BURN, 75),
    DamageTimes(DT_GRENADE, 45),
    DamageTimes(DT_HEAL, 2),
    DamageOver(DT_POISON, 6),
    DamageOver(DT_SNIPER, 15),
    // The single-precision 0.7 lies just below 0.7: 1500 gives 1049.
    DamageTimesInDouble(DT_NORMAL, 0.7f),
};
} // namespace

// A null world is allowed for: the entity's own state is set first, and the ground stain, the heal
// bots and the light, which need a world, come after the early return. The status and range ring
// pointers refer to members of this same object, so they last as long as it does.
CHiveBoss::CHiveBoss(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_boneShield(world, position), m_rings(this), m_reachRing(this),
      m_bleed(this, kMaxBleedJets)
{
    m_pos = position;
    m_radius = kRadius;
    SetMaxHitPoints(kHitPoints);
    SetTeam(TEAM_RED);
    m_drawLayer = kDrawLayer;
    m_deathNoticeKind = DNK_OTHER;
    m_building = true;
    m_killCategory = KC_HIVE;
    SetDamageLimiterRate(kDamageLimiterRate);
    SetAnimationByName("HiveBoss", true);
    SetExecuteThreshold(kExecuteThreshold);
    SetNotable(true);
    SetFlag(true, kAlienCreatureFlags);
    m_statusRings = &m_rings;
    m_reachRing.UseAltColours();
    m_rangeRing = &m_reachRing;
    if (!world)
        return;

    // The stain stays where the boss stood after it dies.
    if (IEffectSpawner* effects = EffectsOf(world))
        if (CEntity* decal =
                effects->Make(LastingRequest::GroundDecal("DynamicInfestDecalLarge", this, true, true)))
            world->AddEntity(decal, false);
    SpawnRegenerationBots();
    // The light's size is 10 * 8 = 80, and it is filed under the boss's handle key.
    world->GetLightMap().AddLight(m_pos, m_radius * kLightSizePerRadius, GetHandleKey(), 0,
                                  CColour(0.8f, 0.0f, 0.3f, 1.0f));
}

CHiveBoss::~CHiveBoss() = default;

void CHiveBoss::SpawnRegenerationBots()
{
    // The old bots go first, so a repeated call replaces them instead of adding five more.
    KillHealBotsOf(m_world->GetRoles(), this);
    if (IHumanForces* forces = m_world->GetServices().Find<IHumanForces>())
        for (int i = 0; i < kHealBots; ++i)
            if (CEntity* bot = forces->CreateHealBot(this, kHealBotRange))
                m_world->AddEntity(bot, true);
    m_reachRing.SetSecondaryRadius(kHealBotRange);
}

void CHiveBoss::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    PlaySoundAt("HiveSpawned", m_pos);
}

// --- the script's switches ---------------------------------------------------------------------------

void CHiveBoss::SetDefensiveSpawn(int type)
{
    // A script may pass any number: what is no creature sends nothing.
    m_spawnType = type >= ST_ZOMBIE && type <= ST_KAMI ? static_cast<ESpawnType>(type) : ST_NONE;
    // The refill happens for any number passed, ST_NONE included. At 16 ms steps a full store of
    // 15000 lasts about 1150 attempts, as each step spends 16 and regains 3.
    m_spawnEnergy.SetValue(m_spawnEnergy.GetMaximum());
}

void CHiveBoss::SetBleeding(bool bleeding)
{
    // Bleeding is stored only as the emitter's minimum: GetIsBleeding reads it back, and Draw
    // picks its colours by it.
    m_bleed.SetMinimum(bleeding ? kBleedingJets : 0);
}

// --- the step ---------------------------------------------------------------------------------------

void CHiveBoss::Update(int dt)
{
    CEntity::Update(dt);
    m_bleed.Update(dt);
    // Cleared after the base step, so no velocity carries over from one step to the next.
    m_vel = vect2f();

    m_guardianAlertCooldown.Add(-dt);
    m_boneShieldCooldown.Add(-dt);

    m_regenDelay.Add(-dt);
    // Damage refills this delay, so healing needs five seconds without a hit that counts. It
    // starts full, so a new boss waits as well.
    if (m_regenDelay.IsZero())
    {
        // Unsigned as the rate is tuned on it: 12000 points per 16 ms step.
        const unsigned gain =
            static_cast<unsigned>(GetMaxHitPoints()) * static_cast<unsigned>(dt) / 1000u / kRegenSeconds;
        m_hitPoints.SetValue(static_cast<int>(std::min<unsigned>(static_cast<unsigned>(GetHitPoints()) + gain,
                                                                 static_cast<unsigned>(GetMaxHitPoints()))));
    }

    // A negative dt counts as 0 here, because cast to unsigned it would become a huge refill. The
    // division truncates, so a step shorter than 5 ms refills nothing.
    m_spawnEnergy.Add(static_cast<int>(static_cast<unsigned>(std::max(dt, 0)) / kEnergyRefillDivisor));

    if (m_spawnType != ST_NONE)
    {
        // The alert drains only while a spawn type is set, so one raised under ST_NONE keeps its
        // remaining time until the script picks a creature.
        m_alertTimer.Add(-dt);
        // Once the store has run dry, 16 ms steps bring in 3 points each while an attempt costs
        // 16, so attempts thin out from one per step to about one in five or six.
        if (!m_alertTimer.IsZero() && m_spawnEnergy.GetValue() >= dt)
        {
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            // One angle serves for both place and heading: the creature appears 8 to 10 units from
            // the centre, in the outer rim of the body, and is turned to the same angle.
            const float angle = random.GetRange(0.0f, TWO_PI);
            const float distance = random.GetRange(m_radius * 0.8f, m_radius);
            TrySpawnOffensive(m_pos + vect2f(std::cos(angle) * distance, std::sin(angle) * distance),
                              angle * 180.0f / PI);
            PlaySoundAt("HiveSpawnsOffensive", m_pos);
            // The price is paid per attempt, even when the draw in TrySpawnOffensive sends
            // nothing.
            m_spawnEnergy.Add(-dt);
        }
    }

    // The order matters. The cap follows the healing, so it undoes any gain above it, and god mode
    // follows the cap, so it wins. With the cap at 0.5 the health stops at 7500000, but in god
    // mode it stands at 15000000.
    if (m_maxHPFraction < GetHPFraction())
        m_hitPoints.SetValue(CheckedTruncToInt(static_cast<float>(GetMaxHitPoints()) * m_maxHPFraction));
    if (m_godMode)
        m_hitPoints.SetValue(GetMaxHitPoints());
    // Both are written on every step, so they follow a change of god mode at the next Update, not
    // at the moment of the switch.
    SetImmunity(DT_BURN, m_godMode);
    SetBaseThreat(m_godMode ? 0.0f : kThreat);
}

void CHiveBoss::TrySpawnOffensive(const vect2f& position, float angleDegrees)
{
    // The draw comes before anything is allocated, so a failed attempt leaves nothing to clean up.
    if (!CRandomGenerator::GetInstance().GetBool(SpawnChance(m_spawnType)))
        return;
    CBaseZombie* creature = nullptr;
    switch (m_spawnType)
    {
    case ST_ZOMBIE:
        creature = new CZombie(m_world, position);
        break;
    case ST_BRUTE:
        creature = new CBruteZombie(m_world, position);
        break;
    case ST_SPITTER:
        creature = new CSpitter(m_world, position);
        break;
    case ST_KAMI:
        creature = new CSuicideZombie(m_world, position);
        break;
    default:
        return;
    }
    // The creature takes the boss's present team and is fully set up before the world receives it.
    creature->SetTeam(m_team);
    creature->SetAngle(angleDegrees);
    creature->SetDefenderAlertRadius();
    m_world->AddEntity(creature, true);
}

void CHiveBoss::OnThreatNearby(CEntity* threat)
{
    // The reach is counted from edge to edge: for a threat of radius 1, centres closer than 10 + 1
    // + 100 = 111 qualify. Each such call winds the timer back to five seconds, so spawning can go
    // on that long after the last sighting.
    if (threat && IsDistLess(m_pos, threat->GetPos(), m_radius + threat->GetRadius() + kAlertReach))
        m_alertTimer.SetValue(m_alertTimer.GetMaximum());
}

// --- hits -----------------------------------------------------------------------------------------------

bool CHiveBoss::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    // Stasis hits and amounts of zero or less skip the division. At the default resistance of 2 a
    // normal hit of 3000 becomes 1500 here and 1049 after the table below.
    if (amount > 0 && type != DT_STASIS)
        amount = CheckedTruncToInt(static_cast<float>(amount) / m_damageResistance);
    // Returns true although no health is lost, and leaves the healing delay, the cooldowns and the
    // debris count untouched.
    if (m_godMode && amount > 0)
    {
        m_world->AddFloatingText(m_pos, "INVULNERABLE", kInvulnerableTextKind);
        return true;
    }
    amount = ScaleDamageByType(amount, type, kResistance);

    // The base gets a zero direction; the real one only serves to place debris. Amounts under 1
    // still reach the base but return false here, so they neither delay the healing nor set off a
    // reaction.
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()) || amount < 1)
        return false;
    m_regenDelay.SetValue(m_regenDelay.GetMaximum());

    // The attacker may have been removed by the hit's own side effects.
    CEntity* attacker = GetEntityByHandleKey(attackerKey);
    // The shield is ready from the start and then waits ten seconds, whoever attacks.
    if (attacker && m_boneShieldCooldown.IsZero())
    {
        m_boneShield.Deploy(attacker->GetPos());
        m_boneShieldCooldown.SetValue(m_boneShieldCooldown.GetMaximum());
        PlaySoundAt("BoneShieldDeployed", m_pos);
    }
    // Looked up again, so that a pointer taken before the shield went up is not used after it.
    attacker = GetEntityByHandleKey(attackerKey);
    if (attacker && m_guardianAlertCooldown.IsZero())
    {
        AlertGuardians(attacker);
        // The cooldown is spent even if AlertGuardians turns the attacker down or finds no base
        // with a clear view. It starts full, so the first alert comes three seconds in at the
        // earliest.
        m_guardianAlertCooldown.SetValue(m_guardianAlertCooldown.GetMaximum());
    }

    m_debrisDamage += amount;
    if (m_debrisDamage >= m_debrisThreshold)
        ThrowDebris(type, direction);

    m_bleed.Restart();
    PlaySoundAt("HiveDamage", m_pos);
    return true;
}

void CHiveBoss::AlertGuardians(CEntity* attacker)
{
    if (!attacker->GetNotable())
        return;
    // The bases in the order they joined the world, as its entities stand.
    const CVectorMap& map = m_world->GetVectorMap();
    for (CEntity* entity : m_world->GetRoles().GetEntities(ER_GUARDIAN_BASE))
        if (auto* base = dynamic_cast<CGuardianBase*>(entity))
            if (!map.ThickRaycast(base->GetOwner()->GetPos(), attacker->GetPos(), kGuardianSightHalfWidth))
                base->UpdateGuardians(attacker);
}

void CHiveBoss::ThrowDebris(int type, const vect2f& direction)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Turns the hit's direction into a spot on the body, 7 to 10 units from the centre and up to
    // 45 degrees to either side of that direction.
    vect2f spot = direction;
    spot.Normalize();
    spot *= m_radius * random.GetRange(0.7f, 1.0f);
    spot.Rotate(random.GetRange(-1.0f, 1.0f) * PI * 0.25f);
    spot += m_pos;
    if (IEffectSpawner* effects = EffectsOf(m_world))
    {
        if (type == DT_BURN)
        {
            AnimationEffectLook puff;
            puff.position = spot;
            puff.angle = random.GetRange(0.0f, 360.0f);
            puff.animation = "BWPuff";
            puff.colour = "FlamePuff";
            puff.angularVelocity = random.GetRange(-360.0f, 360.0f) * 2.0f;
            effects->Flash(FlashRequest::Animation(puff));
        }
        else
            effects->Spill(SpillRequest::BloodPuff(spot, 1.0f, 0.2f, true));
        effects->Spill(SpillRequest::Debris("HiveDebris", spot, 2.0f, false));
    }
    // Back to zero, not down by the threshold: a single hit of 45000 throws debris once and the
    // excess is dropped.
    m_debrisDamage = 0;
}

// --- death ------------------------------------------------------------------------------------------------

void CHiveBoss::Die(int overkill)
{
    // The shield is cleared first, and the base Die comes last, after the effects that use the
    // boss's position and world.
    m_boneShield.Clear();
    m_world->ShakeCamera(10.0f, 100, m_pos);
    PlaySoundAt("HiveDeath", m_pos);
    IEffectSpawner* effects = EffectsOf(m_world);
    if (effects)
        effects->Spill(SpillRequest::BloodBurst(m_pos));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < 5; ++i)
    {
        // The five bursts of debris lie 72 degrees apart, each 5 to 10 units out.
        const vect2f spot =
            m_pos + MakePolar(m_radius * random.GetRange(0.5f, 1.0f), TWO_PI * static_cast<float>(i) / 5.0f);
        if (effects)
            effects->Spill(SpillRequest::Debris("HiveDebris", spot, 4.0f, false));
    }
    CEntity::Die(overkill);
}

// --- drawing ----------------------------------------------------------------------------------------------

void CHiveBoss::Draw()
{
    // Looked up on the first draw and kept: the table is loaded by then.
    if (!m_looksLoaded)
    {
        const CColourManager& table = CColourManager::GetInstance();
        m_godColour1 = table.GetColour("HiveGodMode1");
        m_godColour2 = table.GetColour("HiveGodMode2");
        m_bleedColour = table.GetColour("PoisonedStrong1");
        m_looksLoaded = true;
    }
    // While bleeding, both ends of the blend are the same colour, so the tint stays steady and
    // only the disc's size and brightness pulse.
    const CColour& c1 = GetIsBleeding() ? m_bleedColour : m_godColour1;
    const CColour& c2 = GetIsBleeding() ? m_bleedColour : m_godColour2;
    // Runs smoothly from 0 to 1 and back every five seconds: 0 at 0 ms, 0.5 at 1250 ms, 1 at 2500
    // ms.
    const float t = (1.0f - std::cos(TWO_PI * static_cast<float>(m_world->GetGameTime()) /
                                     static_cast<float>(kPulsePeriodMs))) /
                    2.0f;
    const CColour pulse = LerpColour(c1, c2, t);

    if (m_godMode)
    {
        // Brightness runs against size: 0.7 with the disc at its smallest, 0.3 when it has grown
        // by 3.5.
        const float k = 0.3f * t + 0.7f * (1.0f - t);
        CShaderProgram::UseNone();
        glDisable(GL_TEXTURE_2D);
        glPushMatrix();
        glTranslatef(m_pos.x, m_pos.y, 0.0f);
        CColour(pulse.r * k, pulse.g * k, pulse.b * k, pulse.a * k).ApplyGL();
        const float radius = GetSelectionRadius() + kGodDiscGrowth * t;
        DrawCircle(radius, true);
        DrawCircle(radius * 0.8f, true);
        glPopMatrix();
        glEnable(GL_TEXTURE_2D);
    }
    // The disc is drawn before the body and the silhouette after it, so the glow lies beneath and
    // the tint on top.
    CEntity::Draw();
    if (m_godMode)
        DrawWithShader(CShaderManager::GetInstance().GetProgram("Silhouette"), pulse);
}
