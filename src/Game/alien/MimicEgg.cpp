/*
 * Drives an egg whose hatching is kept going by pings from outside, not by a search of its own.
 * OnThreatNearby refills a half-second alert timer; while that runs, Update drains the hatch timer
 * and adds waves, and once it lapses Update winds the hatching back to the start. A ping that
 * finds the hatch timer at zero calls Hatch, which puts a mimic into the world. Hatch and Die both
 * end in Kill, where the poison burst is set off.
 */
#include "alien/MimicEgg.h"

#include "alien/Bulwark.h"
#include "audio/AudioEngine.h"
#include "audio/PlaySound.h"
#include "engine/ColourManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "render/LightMap.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/BlastRequest.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/SpillRequest.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/PointerTypes.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float kRadius = 1.5f;
constexpr int kDrawLayer = 12;
constexpr int kTallyDrainMs = 2000;
constexpr float kDamageLimiterRate = 20000.0f;
constexpr float kLightSize = 10.0f;
constexpr float kDormantThreat = 80.0f;
constexpr float kHatchingThreat = 175.0f;
constexpr float kWaveSize = 6.0f;
constexpr float kBurstRadius = 5.0f;
constexpr int kBurstDamage = 10000;
constexpr float kBurstImpulse = 40.0f;
constexpr float kDeathAmmoChance = 0.1f;
constexpr int kAlienDangerPointer = 10;
} // namespace

CMimicEgg::CMimicEgg(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_wakeRing(this), m_rings(this)
{
    m_radius = kRadius;
    m_shadowOffset = 0.5f;
    m_pos = position;
    // Angle and animation phase are drawn at random, so eggs laid side by side do not look or move
    // alike.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_angle = random.GetRange(0.0f, 360.0f);
    SetTeam(TEAM_RED);
    SetFlag(true, EF_SHOOTABLE | EF_GRENADE_CONTACT);
    SetMaxHitPoints(kHitPoints);
    SetNotable(true);
    SetDamageLimiterRate(kDamageLimiterRate);
    m_poisonPeriod = kTallyDrainMs;
    SetImmunity(128, true);
    SetAnimationByName("MimicEgg", true);
    m_animation.SetProgress(random.GetRange(0.0f, 1.0f));
    m_drawLayer = kDrawLayer;
    m_wakeRing.SetPrimaryRadius(kWakeRadius);
    m_wakeRing.UseAltColours();
    m_rangeRing = &m_wakeRing;
    m_statusRings = &m_rings;
    if (world)
        world->GetLightMap().AddLight(position, kLightSize, GetHandleKey(), 0, CColour(1.0f, 0.2f, 0.5f, 1.0f));
}

CMimicEgg::~CMimicEgg() = default;

void CMimicEgg::AddShell()
{
    // Uses the egg's world unchecked, so the egg must have one. The duration of 0 is what makes
    // the shell permanent.
    CBulwark* shell = new CBulwark(m_world, m_pos);
    shell->SetDuration(0);
    shell->SetOwner(this);
    m_world->AddEntity(shell, true);
}

// --- waking and hatching ---------------------------------------------------------------------------

void CMimicEgg::OnThreatNearby(CEntity* threat)
{
    // This distance runs from centre to centre, a little stricter than the one in Hatch, which
    // adds the marine's radius.
    if (!threat || !AsMarine(threat) || threat->GetIsInvisible() ||
        !IsDistLess(threat->GetPos(), m_pos, kWakeRadius))
        return;
    m_alertTimer.SetValue(m_alertTimer.GetMaximum());
    // Update brings the timer to zero, but hatching waits for the next ping, which supplies the
    // trigger to assault. The sound starts while the timer is still full; once Update has drained
    // some of it, further pings leave the sound alone.
    if (m_hatchTimer.IsZero())
        Hatch(threat);
    else if (!GetIsHatching())
        m_hatchSound = CAudioEngine::GetInstance().PlaySoundEventAt("MimicEggHatching", m_pos);
}

void CMimicEgg::Update(int dt)
{
    CEntity::Update(dt);
    // A ping holds for 500 ms, so shorter gaps between pings do not interrupt the hatching, which
    // needs 4000 ms of unbroken alert.
    m_alertTimer.Add(-dt);
    if (!m_alertTimer.IsZero())
        m_hatchTimer.Add(-dt);
    else
    {
        // Nobody pinged it for half a second: it calms down and starts over.
        m_hatchTimer.SetValue(m_hatchTimer.GetMaximum());
        m_waveTimer.SetValue(500);
        // This branch runs on every calm step, and the test keeps the fade from being started anew
        // each time.
        if (m_hatchSound && !m_hatchSound->IsFadingOut())
            m_hatchSound->FadeOut(500);
    }
    SetBaseThreat(GetIsHatching() ? kHatchingThreat : kDormantThreat);

    for (TremorWave& wave : m_waves)
        wave.life.Add(-dt);
    // Looking at the front is enough, because waves end in the order they were made: a wave's life
    // shrinks by only 1 ms for every 8 ms of hatching, so a later wave still ends later.
    while (!m_waves.empty() && m_waves.front().life.IsZero())
        m_waves.pop_front();

    // GetIsHatching stays true with the hatch timer at zero, so waves go on while the egg waits
    // for its last ping.
    if (GetIsHatching() && m_waveTimer.Add(-dt))
        AddWave();
}

void CMimicEgg::AddWave()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // 1 as hatching starts, 0 as it ends: the waves quicken and shorten.
    const float f = static_cast<float>(m_hatchTimer.GetValue()) / static_cast<float>(m_hatchTimer.GetMaximum());
    TremorWave wave;
    wave.size = kWaveSize;
    const float distance = random.GetRange(0.0f, 0.5f);
    const float angle = random.GetRange(0.0f, TWO_PI);
    wave.offset = MakePolar(distance, angle);
    // From 1000 ms at the start down to 500 ms at the end. It must not be zero, as Draw divides by
    // this maximum.
    const int life = static_cast<int>((1.0f - f) * 500.0f + f * 1000.0f);
    wave.life = CClampedCounter(life, life);
    const float r = random.GetRange(0.0f, 1.0f);
    const CColourManager& colours = CColourManager::GetInstance();
    wave.colour = colours.GetColour("TremorWaveEffect2") * r + colours.GetColour("TremorWaveEffect1") * (1.0f - r);
    m_waves.push_back(wave);

    // Halfway through, at f = 0.5, a wave lives 750 ms, the next one follows after 300 ms, and the
    // silhouette below is given 300 * 3 / 2 = 450.
    const int period = static_cast<int>((1.0f - f) * 100.0f + f * 500.0f);
    // A fresh counter, because the maximum has to change along with the period.
    m_waveTimer = CClampedCounter(period, period);
    // Silhouettes join in only after the first quarter of the hatching, about one second in.
    if (f < 0.75f)
        if (IEffectSpawner* effects = EffectsOf(m_world))
            if (CEntity* ghost = effects->Make(
                    LastingRequest::Silhouette(this, std::max(period * 3 / 2, 300), wave.colour)))
                m_world->AddEntity(ghost, false);
}

void CMimicEgg::Hatch(CEntity* trigger)
{
    IHumanForces* forces = m_world->GetServices().Find<IHumanForces>();
    std::vector<std::pair<float, int>> weapons; // {BP cost, weapon type}
    std::vector<CEntity*> near;
    m_world->GetSpatialGrid().QueryCircle(m_pos, kWakeRadius, near);
    for (CEntity* entity : near)
    {
        // Each result of the query is tested again: the dead, the invisible, friends of the egg
        // and whatever lies beyond the exact reach drop out.
        if (entity->GetIsDead() || entity->GetIsInvisible() || entity->GetIsFriendlyWith(this) ||
            !IsDistLess(entity->GetPos(), m_pos, kWakeRadius + entity->GetRadius()))
            continue;
        if (IMarine* marine = AsMarine(entity))
        {
            const int weapon = marine->GetWeaponType();
            weapons.emplace_back(forces ? static_cast<float>(forces->GetWeaponBPCost(weapon)) : 0.0f, weapon);
        }
    }
    // Nobody near: the egg stays ready for the next ping.
    if (weapons.empty() || !forces)
        return;
    std::stable_sort(weapons.begin(), weapons.end(),
                     [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first < b.first; });

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // Every marine found is equally likely, not every kind of weapon: if two of three carry the
    // same gun, it comes up two times in three. The sorting only decides which index stands for
    // which marine.
    const int pick = random.GetRangeInt(0, static_cast<int>(weapons.size()) - 1);
    const float angle = random.GetRange(0.0f, TWO_PI);
    const float distance = random.GetRange(0.0f, 1.0f);
    // A bare marine first: infested before it takes its gun, so the gun's
    // class sets its toughness and the gun points where the mimic faces.
    CEntity* mimic = forces->CreateMarine(m_pos + MakePolar(distance, angle), WT_NONE, false);
    // The world receives the mimic only in the first branch. Otherwise it still belongs to this
    // method and is deleted, which does nothing on null. Either way the egg bursts.
    if (IMarine* marine = AsMarine(mimic))
    {
        marine->Infest();
        mimic->SetAngle(angle * 180.0f / PI);
        marine->SetWeaponType(weapons[static_cast<size_t>(pick)].second);
        if (trigger)
            marine->CommandAssaultTo(trigger->GetPos());
        m_world->AddEntity(mimic, true);
        m_world->AddPointerNotice(mimic, kAlienDangerPointer);
    }
    else
        delete mimic;
    PlaySoundAt("MimicSpawned", m_pos);
    // Goes straight to Kill, past Die, so hatching does not roll for an ammo belt.
    Kill();
}

// --- hits, death and the burst ------------------------------------------------------------------------

bool CMimicEgg::Damage(int amount, int type, int attackerKey, const vect2f& /*direction*/)
{
    // The divisions drop the remainder: a poison hit of 19 becomes 0 and is reported as no damage.
    // One of 10000, the figure this egg's own burst uses, becomes 500 against 71000 hit points.
    if (type == DT_GRENADE)
        amount *= 15;
    else if (type == DT_POISON)
        amount /= 20;
    else if (type == DT_EXPLOSIVE)
        amount /= 6;
    if (!CEntity::Damage(amount, type, attackerKey, vect2f()) || amount <= 0)
        return false;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The chance of a splash grows with the scaled damage: under 100 there is none, 6000 gives 60
    // chances in 121, and from 12100 on it is certain.
    if (random.GetRangeInt(0, 120) < amount / 100)
    {
        const float distance = random.GetRange(0.0f, 2.0f);
        const float angle = random.GetRange(0.0f, TWO_PI);
        if (IEffectSpawner* effects = EffectsOf(m_world))
            effects->Spill(SpillRequest::BloodPuff(m_pos + MakePolar(distance, angle), 1.0f, 0.2f, true));
    }
    PlaySoundAt("AlienBuildingDamage", m_pos);
    return true;
}

void CMimicEgg::Die(int /*overkill*/)
{
    // The belt takes the upgrade service, the active upgrade and a one in ten draw; without any of
    // them the egg just bursts.
    const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
    if (upgrades && upgrades->GetIsUpgradeActive(MU_DEATHAMMO) &&
        CRandomGenerator::GetInstance().GetBool(kDeathAmmoChance))
    {
        EntitySpawn spawn;
        spawn.world = m_world;
        spawn.position = m_pos;
        if (CEntity* belt = m_world->GetEntityFactory().Create("CAmmoBelt", spawn))
            m_world->AddEntity(belt, true);
        PlaySoundAt("AlienEggDeath", m_pos);
    }
    // Ends in Kill rather than the base class's Die, so an egg that is shot bursts as a hatched
    // one does.
    Kill();
}

void CMimicEgg::Kill()
{
    // Hatching and a last hit may meet in one step: one burst.
    if (GetIsDead())
        return;
    // The poison spares neither side.
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Blast(BlastRequest::Explosion(0, TEAM_NONE, m_pos, kBurstRadius, kBurstDamage, kBurstImpulse,
                                               DT_POISON));
    CEntity::Kill();
}

void CMimicEgg::Draw()
{
    // A missing sprite costs only the waves; the egg itself is still drawn.
    if (CSprite* wave = CTextureManager::GetInstance().GetSprite("TremorWave"))
    {
        for (const TremorWave& w : m_waves)
        {
            // A wave closes in as it ages: alpha climbs from 0 to 1 at half age and falls back,
            // while the quad shrinks to nothing. At age 0.25 alpha is 0.5 and the half-width 0.75
            // * 6 = 4.5.
            const float age = 1.0f - static_cast<float>(w.life.GetValue()) / static_cast<float>(w.life.GetMaximum());
            const float alpha = 1.0f - std::fabs(0.5f - age) * 2.0f;
            const float s = (1.0f - age) * w.size;
            CColour colour = w.colour;
            colour.a *= alpha;
            glPushMatrix();
            glTranslatef(m_pos.x + w.offset.x, m_pos.y + w.offset.y, 0.0f);
            colour.ApplyGL();
            wave->DrawQuad(-s, s, -s, s);
            glPopMatrix();
        }
    }
    CEntity::Draw();
}
