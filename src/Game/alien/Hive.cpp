/*
 * Drives a hive through emerging, youth and maturity, and turns the damage it takes into its own
 * defence. Update advances the phase, heals after a quiet spell and, once the hive is grown,
 * spends stored energy through Defend. Damage fills that energy, restarts the healing delay and
 * remembers the attacker, which Defend then aims at. Youth can end in Update or in EndYouth, and
 * both lead to Mature. Youth counts in two ways: GetIsYoung includes defenceless hives, while
 * GetIsYouthRunning asks the timer alone.
 */
#include "alien/Hive.h"

#include "alien/DefenderFactory.h"
#include "alien/MimicEgg.h"
#include "audio/PlaySound.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"
#include "map/VectorMap.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/FlashRequest.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/LaunchRequest.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/SpillRequest.h"
#include "world/contracts/StatManager.h"
#include "world/core/DamageResistance.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldServices.h"
#include "world/queries/RoleQueries.h"
#include "world/queries/TargetFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kRadius = 5.0f;
constexpr int kDrawLayer = 14;
constexpr float kDamageLimiterRate = 30000.0f;
constexpr float kYoungThreat = 156.0f;
constexpr float kGrownThreat = 100.0f;
// A full heal takes this many seconds once the hive is left alone.
constexpr unsigned kRegenSeconds = 15;
constexpr float kSpitRange = 40.0f;
constexpr float kSpitCostShare = 0.7f;
constexpr float kSpitSpread = 3.0f;
constexpr int kBoneShieldCooldown = 30000;
constexpr int kImmunityMs = 3000;
constexpr float kMatureExecuteThreshold = 0.75f;
constexpr int kSniperTextKind = 6;
constexpr float kHealBotFarReach = 60.0f;
constexpr float kHealBotNearReach = 15.0f;
constexpr int kMaxBleedJets = 15;

// Bullets glance off, flame barely singes, blasts tear it apart.
constexpr DamageFactor kResistance[] = {
    DamageOver(DT_BURN, 25),
    DamageTimes(DT_GRENADE, 15),
    DamageTimes(DT_HEAL, 2),
    DamageOver(DT_POISON, 6),
    // The single-precision constant, multiplied without rounding the
    // product back to float: 10 gives 6.
    DamageTimesInDouble(DT_NORMAL, 0.7f),
};
} // namespace

CHive::CHive(IEntityWorld* world, const vect2f& position, bool decal)
    : CEntity(world), m_hasInfestDecal(decal), m_boneShield(world, position), m_rings(this), m_reachRing(this), m_bleed(this, kMaxBleedJets)
{
    m_pos = position;
    m_radius = kRadius;
    SetMaxHitPoints(kHitPoints);
    SetTeam(TEAM_RED);
    m_drawLayer = kDrawLayer;
    SetShadow(1.5f, 0.7f);
    m_deathNoticeKind = DNK_HIVE;
    m_building = true;
    m_killCategory = KC_HIVE;
    SetDamageLimiterRate(kDamageLimiterRate);
    SetNotable(false);
    m_statusRings = &m_rings;
    m_reachRing.UseAltColours();
    m_rangeRing = &m_reachRing;

    // The youth is drawn in whole milliseconds and stretched with the
    // level's life-cycle pace, as the capture point's upgrade timer is.
    const float pace = world ? world->GetLevelParams().GetFloat("HiveLifecycleK", 1.0f) : 1.0f;
    // A draw of 6000 ms at a pace of 1.5 gives a youth of 9000 ms; without a world the pace is 1.
    const int youth = static_cast<int>(
        static_cast<float>(CRandomGenerator::GetInstance().GetRangeInt(5000, 9000)) * pace);
    m_youthTimer = CClampedCounter(youth, youth);

    // The youth timer has to be set before this call, because the animation's prefix is chosen
    // from it.
    PlayStateAnimation("Growing");
    if (m_hasInfestDecal)
        if (IEffectSpawner* effects = EffectsOf(world))
            if (CEntity* decal =
                    effects->Make(LastingRequest::GroundDecal("DynamicInfestDecal", this, false, false)))
                world->AddEntity(decal, false);
}

CHive::~CHive() = default;

bool CHive::IsMutationActive(int mutation) const
{
    const IMutationManager* mutations = m_world ? m_world->GetServices().Find<IMutationManager>() : nullptr;
    return mutations && mutations->IsMutationActive(mutation);
}

// --- phases and looks ------------------------------------------------------------------------------

bool CHive::GetIsYoung() const
{
    return m_defenceless || GetIsYouthRunning();
}

// Youth is tested first, so a hive whose health was upgraded while young keeps the young look
// until it matures. After that the maximum hit points alone tell normal from mature.
const char* CHive::GetAnimationPrefix() const
{
    if (GetIsYoung())
        return "HiveYoung";
    return GetMaxHitPoints() <= kHitPoints ? "HiveNormal" : "HiveMature";
}

void CHive::PlayStateAnimation(const char* suffix)
{
    // Update asks for Idle or Attack on each step, so without this test it would restart the
    // running animation each time. Growing skips the test so that a change of phase shows at once.
    if (std::strcmp(suffix, "Growing") != 0 && !m_animation.IsFinished())
        return;
    SetAnimationByName(std::string(GetAnimationPrefix()) + suffix, false);
}

void CHive::SetCapturePoint(CEntity* point)
{
    m_capturePoint.Set(point);
}

// The constructor leaves the hive not notable, and the creature flags are set here. Update gets
// here when the emerging counter runs out; an outside caller may come sooner.
void CHive::FinishSpawning()
{
    m_spawnPhase.SetValue(0);
    SetNotable(true);
    SetFlag(true, kAlienCreatureFlags);
}

void CHive::EndYouth()
{
    // Youth is compared before and after the timer is cleared. A second call finds the hive
    // already grown and does not mature it again, and a defenceless hive counts as young both
    // times.
    const bool wasYoung = GetIsYoung();
    m_youthTimer.SetValue(0);
    if (wasYoung && !GetIsYoung())
        Mature();
}

void CHive::UpgradeHealth()
{
    // The share must be read before the maximum changes, or it would be measured against the new
    // one. A hive at 280000 of 560000 has a share of 0.5 and ends with 500000.
    const float share = GetHPFraction();
    SetMaxHitPoints(kUpgradedHitPoints);
    m_hitPoints.SetValue(static_cast<int>(static_cast<float>(kUpgradedHitPoints) * share));
    PlayStateAnimation("Growing");
}

// Both callers come here only after GetIsYoung has turned false, so the Growing animation already
// uses the grown prefix. The two immunities start here, which leaves a young hive open to both
// damage types.
void CHive::Mature()
{
    PlayStateAnimation("Growing");
    if (IsMutationActive(ZU_REGENERATION))
        SpawnRegenerationBots();
    SetImmunity(128, true);
    SetImmunity(DT_SNIPER, true);
    SetExecuteThreshold(kMatureExecuteThreshold);
    PlaySoundAt("HiveUpgraded", m_pos);
}

void CHive::SpawnRegenerationBots()
{
    // Old bots go first, so that activating the mutation again leaves one pair and not two.
    KillHealBotsOf(m_world->GetRoles(), this);
    // One bot tends the hive's close defenders, the other ranges wide.
    if (IHumanForces* forces = m_world->GetServices().Find<IHumanForces>())
        for (float reach : {kHealBotFarReach, kHealBotNearReach})
            if (CEntity* bot = forces->CreateHealBot(this, reach))
                m_world->AddEntity(bot, true);
    m_reachRing.SetPrimaryRadius(kHealBotNearReach);
    m_reachRing.SetSecondaryRadius(kHealBotFarReach);
}

// --- level data and joining the world -----------------------------------------------------------------

void CHive::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (const char* defenceless = XmlChildText(element, "defenceless"))
        m_defenceless = std::strcmp(defenceless, "true") == 0;
    // The id is only stored here; OnAddedToWorld looks it up once the hive has a world to search.
    if (const char* point = XmlChildText(element, "attachtopoint"))
        m_attachToPoint = point;
}

void CHive::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    if (!m_attachToPoint.empty())
    {
        // An id that names nothing, or something that is no capture point,
        // leaves the hive on its own.
        CEntity* entity = m_world->GetEntityById(m_attachToPoint);
        if (ICapturePoint* point = AsCapturePoint(entity))
        {
            // The link is made both ways: the point learns of its hive, and the hive keeps a
            // handle through which Update reads the spawn amount.
            point->AttachHive(this);
            SetCapturePoint(entity);
        }
    }
    PlaySoundAt("HiveSpawned", m_pos);
}

// --- the step -----------------------------------------------------------------------------------------

void CHive::Update(int dt)
{
    CEntity::Update(dt);
    m_bleed.Update(dt);
    // Whatever velocity the hive has picked up is dropped on each step, so it stays where it was
    // placed.
    m_vel = vect2f();

    bool attacked = false;
    // While the hive emerges, youth, shield cooldown, healing and defence all stand still. The
    // youth timer therefore starts its full run only afterwards.
    if (GetIsSpawning())
    {
        SetBaseThreat(kYoungThreat);
        if (m_spawnPhase.Add(-dt))
            FinishSpawning();
    }
    else
    {
        SetBaseThreat(GetIsYoung() ? kYoungThreat : kGrownThreat);

        const bool wasYoung = GetIsYoung();
        // The two youth tests let the hive mature once, on the step in which youth ends. A
        // defenceless hive is still young after the timer runs out and does not mature here.
        if (m_youthTimer.Add(-dt) && wasYoung && !GetIsYoung())
            Mature();

        m_boneShieldCooldown.Add(-dt);

        // Damage sets this delay back to 5000 ms, so healing starts after five seconds without an
        // effective hit. The product below fits 32 unsigned bits for a million-point hive up to a
        // step of 4294 ms.
        m_regenDelay.Add(-dt);
        if (m_regenDelay.IsZero())
        {
            // Unsigned arithmetic as the heal rate is tuned on it: 597 points
            // per 16 ms step for a 560000-point hive.
            const unsigned gain = static_cast<unsigned>(GetMaxHitPoints()) * static_cast<unsigned>(dt) / 1000u /
                                  kRegenSeconds;
            m_hitPoints.SetValue(
                static_cast<int>(std::min<unsigned>(static_cast<unsigned>(GetHitPoints()) + gain,
                                                    static_cast<unsigned>(GetMaxHitPoints()))));
        }

        // The check timer comes last and so runs only while a grown hive holds the price of one
        // plain defender. That is a first sieve: a dearer kind, or energy of exactly 3733, passes
        // here but releases nothing in SpawnDefenders.
        if (!GetIsYoung() && m_spawnEnergy.GetValue() >= kDefenderSpawnCost && m_spawnCheckTimer.Add(-dt))
            attacked = Defend();
    }

    const ICapturePoint* point = AsCapturePoint(m_capturePoint.GetPtr());
    // A wave leaving the capture point also shows as an attack, although the hive itself does
    // nothing for it.
    if (attacked || (point && point->GetSpawnAmount() != 0))
        PlayStateAnimation("Attack");
    else
        PlayStateAnimation("Idle");
}

bool CHive::Defend()
{
    CEntity* attacker = GetEntityByHandleKey(m_lastAttacker);
    const bool attacked = IsMutationActive(ZU_HIVE_SPIKES) ? SpitAtAttacker(attacker) : SpawnDefenders(attacker);
    // The timer is rewound even when nothing was fired or released, so a failed try also waits for
    // the next check.
    m_spawnCheckTimer.SetValue(m_spawnCheckTimer.GetMaximum());
    return attacked;
}

bool CHive::SpitAtAttacker(CEntity* attacker)
{
    // A shot costs about 42000 of the 60000 maximum. A full store keeps about 18000 and needs some
    // 24000 more points of damage before the next shot.
    const int cost = static_cast<int>(static_cast<float>(m_spawnEnergy.GetMaximum()) * kSpitCostShare);
    if (m_spawnEnergy.GetValue() < cost)
        return false;
    CEntity* target = attacker;
    // Without a living attacker the best target within range takes its place. Its key is stored,
    // so that the next check aims at it without a new search. A remembered attacker is shot at
    // whatever its distance.
    if (!target)
    {
        CTargetFilter filter(m_world->GetVectorMap(), m_pos, 0);
        target = FindBestTarget(kSpitRange, filter, true, true);
        m_lastAttacker = target ? target->GetHandleKey() : 0;
        if (!target)
            return false;
    }
    const vect2f direction = target->GetPos() - m_pos;
    // This vector is perpendicular to the line of fire, so the aim strays up to 3 units sideways
    // but not short or long. For a target straight along x, only y changes.
    vect2f side(direction.y, -direction.x);
    side.Normalize();
    side *= CRandomGenerator::GetInstance().GetRange(-1.0f, 1.0f) * kSpitSpread;
    // The bomb deals its own poison where it bursts.
    if (IEffectSpawner* effects = EffectsOf(m_world))
        effects->Launch(LaunchRequest::PoisonBomb(m_pos, target->GetPos() + side));
    PlaySoundAt("HiveSpitShot", m_pos);
    m_spawnEnergy.Add(-cost);
    return true;
}

bool CHive::SpawnDefenders(CEntity* attacker)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The price is fixed once for the whole release. From a full store, brutes at 11199 each come
    // five at a time, with 4005 left over.
    const float factor = GetDefensiveSpawnCostFactor(*m_world);
    const float cost = factor * static_cast<float>(kDefenderSpawnCost);
    bool spawned = false;
    // Energy is capped at 60000, so one check releases at most 16 defenders.
    while (static_cast<float>(m_spawnEnergy.GetValue()) > cost)
    {
        // The first draw is made even when the attacker decides the angle, so
        // the sequence of draws does not depend on the attacker.
        float angle = random.GetRange(0.0f, TWO_PI);
        if (attacker)
        {
            const vect2f towards = attacker->GetPos() - m_pos;
            // The spread is at most 45 degrees to either side of the attacker. The same angle sets
            // both the spot and the facing, so the defenders start within the hive's radius,
            // looking outwards.
            angle = std::atan2(towards.y, towards.x) + random.GetRange(-0.25f, 0.25f) * PI;
        }
        const float distance = random.GetRange(0.0f, m_radius);
        const vect2f spot = m_pos + vect2f(std::cos(angle) * distance, std::sin(angle) * distance);
        SpawnDefensiveAlien(*m_world, m_team, spot, angle * 180.0f / PI);
        spawned = true;
        m_spawnEnergy.SetValue(std::max(0, m_spawnEnergy.GetValue() + static_cast<int>(-cost)));
    }
    return spawned;
}

// --- hits -----------------------------------------------------------------------------------------------

bool CHive::Damage(int amount, int type, int attackerKey, const vect2f& direction)
{
    CEntity* attacker = GetEntityByHandleKey(attackerKey);
    // Age is read once, before the hit lands, so that scaling, the blast cap and the energy all
    // use the same answer. An explosive hit of 20000 on a young hive grows to 100000 and is then
    // cut to 46666.
    const bool young = GetIsYoung();
    if (young)
        amount *= 5;
    // The fivefold comes before the type factor, so fractions are dropped only at the end: 10
    // points of normal damage on a young hive become 50 and then 34, where the other order would
    // give 30.
    amount = ScaleDamageByType(amount, type, kResistance);
    // A young hive is soft, but no single blast may take more than a twelfth.
    if (young && (type == DT_EXPLOSIVE || type == 128))
        amount = std::min(amount, GetMaxHitPoints() / 12);

    // The zero direction keeps the hit from pushing the hive; the real one is used for the debris
    // below.
    const bool dealt = CEntity::Damage(amount, type, attackerKey, vect2f());
    // A hit that was refused or scaled down to nothing ends here. It stores no energy, does not
    // hold up the healing and does not change the remembered attacker.
    if (!dealt || amount < 1)
    {
        if (type == DT_SNIPER && !GetIsInvulnerable())
            m_world->AddFloatingText(m_pos, "IMMUNE TO\nSNIPER", kSniperTextKind);
        return false;
    }

    // What is stored is the damage after scaling. Hits on a young hive add nothing, so a
    // defenceless one does not build up energy.
    if (!young)
        m_spawnEnergy.Add(amount);
    m_regenDelay.SetValue(m_regenDelay.GetMaximum());
    m_lastAttacker = attackerKey;

    // This asks for the running timer and not GetIsYoung, so a defenceless hive past its youth can
    // raise the shield too. The attacker must still exist, as the shield is turned towards it.
    if (IsMutationActive(ZU_BONE_SHIELD) && attacker && m_boneShieldCooldown.IsZero() && !GetIsYouthRunning())
    {
        m_boneShield.Deploy(attacker->GetPos());
        m_boneShieldCooldown.SetValue(kBoneShieldCooldown);
        PlaySoundAt("BoneShieldDeployed", m_pos);
    }

    m_debrisDamage += amount;
    // ThrowDebris sets the sum back to zero, so one hit of 25000 throws debris once and the excess
    // is lost.
    if (m_debrisDamage >= m_debrisThreshold)
        ThrowDebris(type, direction);

    m_bleed.Restart();
    PlaySoundAt("HiveDamage", m_pos);
    return true;
}

void CHive::ThrowDebris(int type, const vect2f& direction)
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    vect2f spot = direction;
    spot.Normalize();
    // The spot lies 3.5 to 5 units from the centre along the hit's direction, before a turn of up
    // to 45 degrees to either side.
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
    m_debrisDamage = 0;
}

void CHive::OnAreaDamaged()
{
    if (!IsMutationActive(ZU_IMMUNITY) || !CRandomGenerator::GetInstance().GetBool(0.5f))
        return;
    // This must be asked before the invulnerability is applied, so that the sound marks its start
    // and not a renewal.
    if (!GetIsInvulnerable())
        PlaySoundAt("HiveInvulnerable", m_pos);
    ApplyInvulnerability(kImmunityMs);
}

void CHive::OnMutationActivated(int mutation)
{
    // A young hive gets its bots from Mature instead. Between them the two places cover both
    // orders, mutation first or maturity first.
    if (mutation == ZU_REGENERATION && !GetIsYoung())
        SpawnRegenerationBots();
}

void CHive::OnMutationDeactivated(int mutation)
{
    if (mutation == ZU_REGENERATION)
    {
        KillHealBotsOf(m_world->GetRoles(), this);
        m_reachRing.SetPrimaryRadius(0.0f);
        m_reachRing.SetSecondaryRadius(0.0f);
    }
    else if (mutation == ZU_BONE_SHIELD)
        m_boneShield.Clear();
}

// --- death ------------------------------------------------------------------------------------------------

void CHive::Die(int overkill)
{
    float shake = 1.0f;
    // A hive killed while still emerging skips the rewards and shakes the camera with 1 instead of
    // 3; one killed in its youth still gets the 3.
    if (!GetIsSpawning())
    {
        m_boneShield.Clear();
        // A hive killed in its youth yields nothing.
        if (!GetIsYouthRunning())
        {
            const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
            // The timer alone decides this block, so a defenceless hive that has outlived its
            // youth still pays the reward and counts as a kill.
            if (upgrades && upgrades->GetIsUpgradeActive(MU_DEATHAMMO))
            {
                EntitySpawn spawn;
                spawn.world = m_world;
                spawn.position = m_pos;
                if (CEntity* belt = m_world->GetEntityFactory().Create("CAmmoBelt", spawn))
                    m_world->AddEntity(belt, true);
            }
            if (IsMutationActive(ZU_MIMICRY))
                SpawnMimicEggs();
            m_world->ChangeStat(ST_XENOCIDE_REWARD, m_world->GetLevelParams().GetFloat("KillReward_Hive", 2000.0f));
            m_world->ChangeStat(ST_KILLED_HIVES, 1.0f);
            m_world->PostNotification(NT_ALIEN_HIVE_KILLED, GetId(), &m_pos, "CHive");
        }
        shake = 3.0f;
    }
    m_world->ShakeCamera(shake, 50, m_pos);
    PlaySoundAt("HiveDeath", m_pos);
    IEffectSpawner* effects = EffectsOf(m_world);
    if (effects)
        effects->Spill(SpillRequest::BloodBurst(m_pos));
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < 5; ++i)
    {
        // Five pieces stand 72 degrees apart, each 2.5 to 5 units from the centre, so the debris
        // rings the hive evenly.
        const vect2f spot =
            m_pos + MakePolar(m_radius * random.GetRange(0.5f, 1.0f), TWO_PI * static_cast<float>(i) / 5.0f);
        if (effects)
            effects->Spill(SpillRequest::Debris("HiveDebris", spot, 4.0f, false));
    }
    CEntity::Die(overkill);
}

void CHive::SpawnMimicEggs()
{
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // One random turn is shared by the three eggs, which keeps them 120 degrees apart while the
    // pattern differs from hive to hive. The distance of 2 to 4 units is drawn for each egg.
    const float base = random.GetRange(0.0f, TWO_PI);
    for (int i = 0; i < 3; ++i)
    {
        const float angle = TWO_PI * static_cast<float>(i) / 3.0f + base;
        CMimicEgg* egg = new CMimicEgg(m_world, m_pos + MakePolar(random.GetRange(2.0f, 4.0f), angle));
        egg->AddShell();
        m_world->AddEntity(egg, true);
    }
}
