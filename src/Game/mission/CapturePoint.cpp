/*
 * Runs a point that marines and aliens take from each other, with the owner level as the state the
 * other parts read. Level data sets that level, PostLoad grows the hive to match, and from then on
 * Update drives everything in a fixed order: a lost hive first, then the waves, the contest, the
 * upgrade wait, the bunker, the mines and the ring. SetOwnerLevel does the work of a change of
 * side, on bunker, hive and capture timer, and the callers add the announcement, the report and
 * the new hive. The contest's flag m_beingCaptured holds back the upgrade and the bunker in the
 * same update and the waves in the next.
 */
#include "mission/CapturePoint.h"

#include "audio/AudioEngine.h"
#include "engine/CheckedNumber.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/contracts/DefTower.h"
#include "world/contracts/Hive.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/LastingRequest.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MissionEnd.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/PointerTypes.h"
#include "world/core/RoleIndex.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorldServices.h"

#include "render/GL.h"
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
constexpr int kDefaultTowerCount = 10;

// The defenders a new hive sends out: many, fast, and staying at the point.
constexpr int kReleaseAmount = 100;
constexpr float kReleaseRate = 750.0f;
constexpr int kReleaseRampMs = 10000;

// A hive this hurt eats a tower of its ring.
constexpr float kConsumeBelow = 0.25f;
constexpr int kShellMs = 5000;

// Keeps a missing child apart from an empty one: null leaves the setting alone, while "" counts as
// given. So an empty "locked" element reads as not true and sets owner level 1.
const char* ChildText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element->FirstChildElement(name);
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    return text ? text : "";
}
} // namespace

CCapturePoint::CCapturePoint(IEntityWorld* world, const vect2f& position)
    : CEntity(world), CGuardianBase(this), m_rings(this)
{
    m_pos = position;
    m_radius = kRadius;
    m_ringRadius = 5.0f;
    m_drawLayer = 2;
    m_statusRings = &m_rings;
    SetTeam(TEAM_RED);
    SetAnimationByName("CapturePointAlien", true);

    // The draws come in this order so that a replay builds the same ring.
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    m_ring.SetRatio(random.GetCoinFlip() ? 1 : -1);
    m_ring.SetPolarized(random.GetCoinFlip());
    m_ring.SetBaseAngle(random.GetRange(0.0f, TWO_PI));
    m_ring.SetTowerCount(GetDefaultTowerCount());
    // Half of the points get a ratio larger than their tower count: with ten towers, -1 becomes
    // -11.
    if (random.GetCoinFlip())
        m_ring.SetRatio(m_ring.GetRatio() * (m_ring.GetTowerCount() + 1));

    // An order for no aliens stands until a hive grows and ReleaseToAliens replaces it, or a
    // caller sets another.
    SetSpawnParams(0, 1.0f, 1.0f, 0, false);
}

CCapturePoint::~CCapturePoint()
{
    // The base class outlives m_rings during destruction, so its pointer to that member is cleared
    // before the member goes.
    m_statusRings = nullptr;
}

// --- level data ------------------------------------------------------------------------------------

void CCapturePoint::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (!element)
        return;
    if (const TiXmlElement* destination = element->FirstChildElement("destination"))
    {
        const char* x = destination->Attribute("x");
        const char* y = destination->Attribute("y");
        SetDestination(
            vect2f(static_cast<float>(std::atof(x ? x : "")), static_cast<float>(std::atof(y ? y : ""))));
    }
    if (const char* locked = ChildText(element, "locked"))
    {
        // The bunker made by SetOwnerLevel is completed at once, so a point that starts in the
        // marines' hands does not start with a building site.
        if (std::string(locked) == "true")
        {
            SetOwnerLevel(0);
            FinishBunker();
        }
        else
            SetOwnerLevel(1);
    }
    if (const char* special = ChildText(element, "special"))
        if (std::string(special) == "true")
            m_special = true;
    if (const char* capturable = ChildText(element, "capturable"))
        m_capturable = std::string(capturable) == "true";
    if (const char* ratio = ChildText(element, "towerRatio"))
        m_ring.SetRatio(std::atoi(ratio));
    if (const char* polarized = ChildText(element, "polarized"))
        m_ring.SetPolarized(std::string(polarized) == "true");
    if (const char* towers = ChildText(element, "numtowers"))
        m_ring.SetTowerCount(std::atoi(towers));
    if (const char* maxUpgrade = ChildText(element, "maxupgrade"))
        m_maxUpgrade = std::atoi(maxUpgrade);
    // Read last, so it overrides the owner that "locked" set. The file counts from 0 for a point
    // without a hive: 0 gives owner level 1, and 2 gives level 3. No hive is made yet; PostLoad
    // does that.
    if (const char* upgrade = ChildText(element, "upgrade"))
        SetOwnerLevel(std::atoi(upgrade) + 1);
}

void CCapturePoint::PostLoad(float /*scale*/)
{
    // A point at level 1 still gets its hive here, as far as the maximum level allows. A marine
    // point, level 0, matches neither branch.
    if (m_ownerLevel == 1)
        UpgradeHiveTo(2);
    else if (m_ownerLevel >= 2)
    {
        // The wanted level is saved and the point put back to 1, because UpgradeHive makes the
        // hive on the step from 1 to 2. For a wanted 3 the climb is 1, 2, 3, and at 3 or above the
        // towers are filled in too.
        const int level = m_ownerLevel;
        SetOwnerLevel(1);
        if (UpgradeHiveTo(level) >= 3)
            SpawnMissingTowers();
    }
}

bool CCapturePoint::Damage(int, int, int, const vect2f&)
{
    return false;
}

void CCapturePoint::OnAddedToWorld(IEntityWorld* world)
{
    CEntity::OnAddedToWorld(world);
    world->RegisterCapturePoint(this);
    world->GetRoles().Register(ER_GUARDIAN_BASE, this);
    m_captureTimer.SetValue(m_captureTimer.GetMaximum());
}

// --- who holds it ------------------------------------------------------------------------------------

void CCapturePoint::SetOwnerLevel(int level)
{
    // The previous level stays in m_ownerLevel until both branches are done, since the alien
    // branch needs it to tell a change of side from an upgrade.
    if (level == 0)
    {
        if (!m_bunker.GetIsValid())
            SpawnBunker();
        m_captureTimer = CClampedCounter(kMarineHoldMs, kMarineHoldMs);
        m_changeCooldown.SetValue(m_changeCooldown.GetMaximum());
    }
    else
    {
        if (CEntity* bunker = m_bunker.GetPtr())
            bunker->Kill();
        // The handle is emptied, not left pointing at a dead bunker; otherwise UpdateBunker would
        // take it for a lost one when the marines next hold the point.
        m_bunker = EHandle<>();
        // A full hold and a fresh cooldown come just with the change from marines to aliens. A
        // hive going from 2 to 3 must not restart a contest's timing.
        if (m_ownerLevel == 0)
        {
            m_captureTimer = CClampedCounter(kAlienHoldMs, kAlienHoldMs);
            m_changeCooldown.SetValue(m_changeCooldown.GetMaximum());
        }
        ReleaseCapturePointer();
    }

    m_ownerLevel = level;

    if (level == 0)
    {
        if (CEntity* hive = GetEntityByHandleKey(m_hiveKey))
            hive->Kill();
        // Without this the next UpdateLostHive would find a key with no live hive behind it and
        // hand the point straight back to the aliens.
        m_hiveKey = 0;
        SetAnimationByName("CapturePointMarine", true);
        return;
    }
    if (level == 1)
        ResetUpgradeTimer();
    SetAnimationByName("CapturePointAlien", true);
}

bool CCapturePoint::HasLiveUpgradedHive() const
{
    const CEntity* hive = GetLiveHive();
    return m_ownerLevel >= 2 && hive && hive->GetNotable();
}

// Each side's loss has its own switch: a marine point can fall where the world allows pushback, an
// alien point unless the level sets "NoAdvance". A point that is not capturable refuses both.
bool CCapturePoint::CanChangeHands() const
{
    if (!m_capturable)
        return false;
    if (IsLocked())
        return m_world->GetIsPushbackAllowed();
    return !GetLevelRule("NoAdvance");
}

// The timer holds what is left of the owner's hold, so progress is its complement: 5000 left of
// 20000 gives 0.75. An empty range reads as no progress and avoids a division by zero.
float CCapturePoint::GetCaptureProgress() const
{
    const int maximum = m_captureTimer.GetMaximum();
    if (maximum <= 0)
        return 0.0f;
    return 1.0f - static_cast<float>(m_captureTimer.GetValue()) / static_cast<float>(maximum);
}

// Unlike OnTakenByAliens this grows no hive; SetOwnerLevel(1) starts the normal upgrade wait, and
// the hive comes when that runs out. The result tells whether the mutation manager stepped, and is
// false without a manager.
bool CCapturePoint::TakeOverByAliens()
{
    // Asked before SetOwnerLevel, after which IsLocked is false whoever held the point.
    const bool wasHeld = IsLocked();
    SetOwnerLevel(1);
    // Quietly, unlike a lost contest: no post or sound, but the held list
    // and the all-points check must not keep a point the marines lost.
    if (wasHeld)
        m_world->GetRoles().Unregister(ER_HELD_POINT, this);
    // The marines' count goes down whoever held the point: a takeover is
    // the aliens' blow, counted as a loss even on a point of their own.
    IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    const bool stepped = mutations && mutations->OnPointCountChanged(false);
    if (wasHeld)
        if (IMissionEnd* end = m_world->GetServices().Find<IMissionEnd>())
            end->CheckAllPoints(this);
    return stepped;
}

void CCapturePoint::SetAttackState(bool special, bool notify)
{
    // The old state is tested before it is overwritten, so a point that is already special gives
    // no second notice.
    if (!m_special && notify)
        m_world->AddPointerNotice(this, PNT_ALIEN_DANGER);
    m_special = special;
    SetColour(CColour(0.0f, 0.0f, 0.0f, 0.0f));
}

// A negative m_maxUpgrade means that the point has no limit of its own; a 0 from the level file is
// a real limit.
int CCapturePoint::GetMaxLevel() const
{
    return m_maxUpgrade >= 0 ? m_maxUpgrade : m_world->GetMaxHiveLevel();
}

// --- the update ---------------------------------------------------------------------------------------

void CCapturePoint::Update(int dt)
{
    m_changeCooldown.Add(-dt);

    bool ended = false;
    UpdateLostHive(ended);
    if (ended)
        return;

    m_rings.SetActivationProgress(GetLiveHive() ? 0.0f : GetCaptureProgress());

    UpdateHiveShell();
    // Sees whether the last update's contest ran: a point under attack
    // holds its wave back.
    m_waves.Update(dt, m_beingCaptured || IsLocked());

    // Cleared here because UpdateContest returns early when a hive guards the point, which would
    // leave last update's flag standing.
    m_beingCaptured = false;
    UpdateContest(dt);
    UpdateUpgradeTimer(dt);
    UpdateBunker(dt);
    UpdateMines(dt);
    m_ring.Update(dt);
}

// Acts once per hive, because the key is cleared on the first update that finds the hive gone. An
// ordinary point falls back to level 1, where marines can contest it and a new hive waits its
// turn. The other two endings kill the point and set ended, so that Update does nothing more with
// it.
void CCapturePoint::UpdateLostHive(bool& ended)
{
    if (m_hiveKey == 0)
        return;
    if (GetLiveHive())
        return;
    m_hiveKey = 0;
    SetOwnerLevel(1);
    ClearSpawnAmount();
    if (m_special)
    {
        Kill();
        if (IMissionEnd* end = m_world->GetServices().Find<IMissionEnd>())
            end->CheckAllPoints(this);
        ended = true;
        return;
    }
    if (GetLevelRule("AutoCapture"))
    {
        // Straight to the marines, without a bunker or a contest: the point
        // only stands for the hive that was on it.
        m_ownerLevel = 0;
        // The owner level was set directly, since SetOwnerLevel would raise a bunker; it has to be
        // 0 by now because ReportChange passes IsLocked on.
        AnnounceChange(NT_POINT_CAPTURED, "CapturePointGained");
        ReportChange();
        Kill();
        ended = true;
    }
}

bool CCapturePoint::ScanPresence(bool& attacker, bool& defender)
{
    std::vector<CEntity*> candidates;
    m_world->GetSpatialGrid().QueryCircle(m_pos, kPresenceReach, candidates);
    const bool locked = IsLocked();
    for (CEntity* candidate : candidates)
    {
        // One killed earlier in the step still stands here until the step ends.
        if (candidate == this || !candidate->GetNotable() || candidate->GetIsInvisible())
            continue;
        // The grid query is a coarse pass; this test is the exact one. A visitor of radius 1.5
        // counts up to 7.5 from the point's centre.
        const float reach = candidate->GetRadius() + kPresenceReach;
        if (candidate->DistanceSqTo(m_pos) > reach * reach)
            continue;
        // On an alien point (locked false) an alien gives true against false and defends, and a
        // marine gives false against false and attacks. On a marine point the same comparison
        // turns both round.
        const bool friendly = candidate->GetIsFriendlyWith(this);
        // The point is always the aliens' team: a visitor of the side that
        // does not hold it attacks, unless it is a building that cannot take
        // anything; the holders' buildings do defend.
        if (friendly != locked)
            defender = true;
        else if (!candidate->GetBuilding())
            attacker = true;
        // With both flags set no further visitor can alter the outcome.
        if (attacker && defender)
            break;
    }
    return attacker;
}

// Scales the elapsed time so that a whole hold runs out in the time the divisor names. That time
// is blended by how much of the change cooldown is left, so a point that has just changed hands is
// quickly won back.
int CCapturePoint::ComputeCaptureStep(int dt) const
{
    const float fresh = static_cast<float>(m_changeCooldown.GetValue()) /
                        static_cast<float>(std::max(1, m_changeCooldown.GetMaximum()));
    const uint32_t total = static_cast<uint32_t>(m_captureTimer.GetMaximum());
    // From 300 ms right after a change of hands to the full hold 10 s later.
    const uint32_t divisor = std::max<uint32_t>(
        1u, static_cast<uint32_t>((1.0f - fresh) * static_cast<float>(total) + fresh * kFreshContestMs));
    // For a 20000 hold and a 16 ms update, the step is 20000 * 16 / 300 = 1066 right after a
    // change, 31 with half the cooldown left (divisor 10150) and 16 once it is over. The clamps
    // keep a negative dt from becoming huge as unsigned and the divisor from being 0.
    const uint32_t step = total * static_cast<uint32_t>(std::max(0, dt)) / divisor;
    return CheckedTruncToInt(GetLevelParam("CaptureRateK", 1.0f) * static_cast<float>(step));
}

// A live, notable hive shuts the contest out and refills the hold, so marines must deal with it
// before they can take the point. Otherwise attackers alone run the hold down, an absence of
// attackers refills it, and both sides together leave it where it is.
void CCapturePoint::UpdateContest(int dt)
{
    if (const CEntity* hive = GetLiveHive())
        if (hive->GetNotable())
        {
            m_captureTimer.Add(dt);
            ReleaseCapturePointer();
            return;
        }

    bool attacker = false;
    bool defender = false;
    ScanPresence(attacker, defender);
    const bool canChange = CanChangeHands();
    m_beingCaptured = canChange && attacker && !defender;

    if (m_beingCaptured)
    {
        // Warns the marines once per contest: the pointer stays valid until it is released, which
        // keeps the block from running each update. The sound is checked separately, so that a
        // contest broken off and resumed does not start it twice over itself.
        if (IsLocked() && !m_capturePointer.IsValid())
        {
            m_capturePointer = m_world->AddPointerNotice(this, PNT_POINT_CAPTURE);
            const SoundHandle playing = m_beingLostSound.lock();
            if (!playing || !playing->IsAttached())
                m_beingLostSound =
                    CAudioEngine::GetInstance().PlaySoundEventAt("CapturePointBeingLost", m_pos);
        }
        if (m_captureTimer.Add(-ComputeCaptureStep(dt)))
        {
            // The handler follows from the owner before the change, as both handlers begin by
            // setting the new one.
            if (IsLocked())
                OnTakenByAliens();
            else
                OnTakenByMarines();
        }
    }
    else if (!attacker)
    {
        m_captureTimer.Add(dt);
        ReleaseCapturePointer();
    }

    // Asked again, not taken from canChange, because a capture just above changes the owner and
    // with it the rule that applies. Where no change is allowed the hold is kept full, even with
    // attackers present.
    if (!CanChangeHands())
    {
        m_captureTimer.SetValue(m_captureTimer.GetMaximum());
        ReleaseCapturePointer();
    }
}

void CCapturePoint::OnTakenByMarines()
{
    SetOwnerLevel(0);
    AnnounceChange(NT_POINT_CAPTURED, "CapturePointGained");
    // The weakened count can lower the ring but not raise it: with a default of ten towers, a ring
    // of ten drops to five and a ring of four keeps its four.
    if (GetLevelRule("WeakenHiveOnCap"))
    {
        const int weakened = GetDefaultTowerCount() / 2;
        if (weakened < m_ring.GetTowerCount())
            m_ring.SetTowerCount(weakened);
    }
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        if (CEntity* afterImage = effects->Make(LastingRequest::Silhouette(this, 1000, "CaptureAfterimage")))
            m_world->AddEntity(afterImage, false);
    ReportChange();
}

void CCapturePoint::OnTakenByAliens()
{
    SetOwnerLevel(1);
    // Cleared at once, or the next update's wave step would still see a contest and hold back the
    // defenders that the new hive sends.
    m_beingCaptured = false;
    // The aliens do not wait for this hive: UpgradeHive runs now, takes the point from level 1 to
    // 2, and then sets the wait for the next level.
    m_upgradeTimer.SetValue(0);
    UpgradeHive();
    AnnounceChange(NT_POINT_LOST, "CapturePointLost");
    ReportChange();
}

void CCapturePoint::AnnounceChange(NotificationType type, const char* sound)
{
    m_world->PostNotification(type, GetId(), &m_pos, "");
    CAudioEngine::GetInstance().PlaySoundEventAt(sound, m_pos);
}

void CCapturePoint::ReportChange()
{
    // Reads the owner at the time of the call, so the new owner level must be in place first.
    if (IMissionEnd* end = m_world->GetServices().Find<IMissionEnd>())
        end->OnCapturePointChanged(this, IsLocked());
}

void CCapturePoint::UpdateUpgradeTimer(int dt)
{
    // The order of the tests matters: the timer is not touched during a contest or while no
    // upgrade is possible, so the wait pauses and does not restart.
    if (!m_beingCaptured && CanUpgradeHive() && m_upgradeTimer.Add(-dt))
        UpgradeHive();
}

// Works in two stages. An update that finds the bunker dead or gone refills the wait and forgets
// the handle; later updates then count down and build. During a contest neither stage moves.
void CCapturePoint::UpdateBunker(int dt)
{
    if (!IsLocked() || m_beingCaptured)
        return;
    const CEntity* bunker = m_bunker.GetPtr();
    if (bunker && !bunker->GetIsDead())
        return;
    if (m_bunker.GetWasValid())
    {
        // Lost: rebuilt after the full wait.
        m_bunkerTimer.SetValue(m_bunkerTimer.GetMaximum());
        m_bunker = EHandle<>();
        return;
    }
    if (m_bunkerTimer.Add(-dt))
        SpawnBunker();
}

void CCapturePoint::ReleaseCapturePointer()
{
    if (m_capturePointer.IsValid())
        m_capturePointer.Release();
}

// --- the aliens it sends ----------------------------------------------------------------------------

void CCapturePoint::SetSpawnParams(int amount, float /*unused*/, float rate, int rampMs, bool defensive)
{
    m_waves.SetOrder(amount, rate, rampMs, defensive);
}

void CCapturePoint::ReleaseToAliens()
{
    // The second argument is not used by SetSpawnParams. The destination set next is the point
    // itself, which is what keeps these defenders at home.
    SetSpawnParams(kReleaseAmount, 0.5f, kReleaseRate, kReleaseRampMs, true);
    SetDestination(m_pos);
}

// --- hive, towers and bunker -------------------------------------------------------------------------

void CCapturePoint::AttachHive(CEntity* hive)
{
    // The hive is kept as a key and looked up at each use, not as a pointer. Passing null detaches
    // it.
    m_hiveKey = hive ? hive->GetHandleKey() : 0;
    if (auto* realHive = dynamic_cast<IHive*>(hive))
        realHive->SetCapturePoint(this);
}

CEntity* CCapturePoint::GetHive() const
{
    return m_hiveKey != 0 ? GetEntityByHandleKey(m_hiveKey) : nullptr;
}

// GetHive can still return a hive that is already dead but not yet removed; code that depends on a
// working hive asks here.
CEntity* CCapturePoint::GetLiveHive() const
{
    CEntity* hive = GetHive();
    return hive && !hive->GetIsDead() ? hive : nullptr;
}

void CCapturePoint::UpgradeHive()
{
    switch (m_ownerLevel)
    {
    case 1:
        // A hive that is already attached is kept, and just the level goes up.
        if (!GetHive())
        {
            EntitySpawn spawn;
            spawn.world = m_world;
            spawn.position = m_pos;
            spawn.variant = m_special ? 1 : 0;
            // The hive attaches itself through AttachHive as it is placed; a
            // level without hives (no maker) still climbs its levels.
            if (CEntity* hive = m_world->GetEntityFactory().Create("CHive", spawn))
            {
                // Attached before it is added, so the hive knows its point by the time it enters
                // the world.
                AttachHive(hive);
                m_world->AddEntity(hive, false);
                // A point's hive does not emerge: it stands at once.
                if (auto* realHive = dynamic_cast<IHive*>(hive))
                    realHive->FinishSpawning();
            }
        }
        SetOwnerLevel(2);
        ReleaseToAliens();
        break;
    case 2:
        SetOwnerLevel(3);
        CAudioEngine::GetInstance().PlaySoundEventAt("HiveUpgraded", m_pos);
        break;
    case 3:
        SetOwnerLevel(4);
        // The health upgrade goes to a living, notable hive; without one the point still reaches
        // level 4.
        if (CEntity* hive = GetLiveHive())
            if (auto* realHive = dynamic_cast<IHive*>(hive))
                if (hive->GetNotable())
                    realHive->UpgradeHealth();
        CAudioEngine::GetInstance().PlaySoundEventAt("HiveUpgraded", m_pos);
        break;
    default:
        break;
    }
    // Comes after the level has changed, because the wait depends on the new level.
    ResetUpgradeTimer();
}

// Climbs one level at a time up to the smaller of the request and the maximum, so each step's
// effects happen. It returns the level reached, which may be below the one asked for.
int CCapturePoint::UpgradeHiveTo(int level)
{
    const int target = std::min(level, GetMaxLevel());
    while (m_ownerLevel < target)
    {
        const int before = m_ownerLevel;
        m_upgradeTimer.SetValue(0);
        UpgradeHive();
        if (CEntity* hive = GetHive())
        {
            auto* realHive = dynamic_cast<IHive*>(hive);
            // Growth is cut short after each step: the hive ends its youth and is either filled to
            // full health or made to finish spawning. The step from 3 to 4 relies on this, as it
            // strengthens a notable hive.
            if (realHive && realHive->GetIsYouthRunning())
                realHive->EndYouth();
            if (hive->GetNotable())
                hive->SetHPFraction(1.0f);
            else if (realHive)
                realHive->FinishSpawning();
        }
        // UpgradeHive leaves a marine point, and one at level 4, where it is; without this check
        // the loop would not end.
        if (m_ownerLevel == before)
            break;
    }
    return m_ownerLevel;
}

bool CCapturePoint::CanUpgradeHive() const
{
    // Compared as unsigned: a negative maximum holds no hive back.
    if (static_cast<unsigned>(m_ownerLevel) >= static_cast<unsigned>(GetMaxLevel()) || IsLocked() ||
        m_beingCaptured)
        return false;
    // A hive that is present but not yet notable blocks the next step. Having no hive does not, or
    // a bare point could never grow one.
    const CEntity* hive = GetLiveHive();
    if (hive && !hive->GetNotable())
        return false;
    return m_ownerLevel < kTopHiveLevel;
}

void CCapturePoint::ResetUpgradeTimer()
{
    // The level parameter stretches or shortens the wait: a factor of 0.5 turns 30000 into 15000.
    // A new counter is made because the maximum changes along with the value.
    const int delay =
        CheckedTruncToInt(GetLevelParam("HiveLifecycleK", 1.0f) * static_cast<float>(GetUpgradeDelay()));
    m_upgradeTimer = CClampedCounter(delay, delay);
}

int CCapturePoint::GetUpgradeDelay() const
{
    if (m_ownerLevel == 0)
        return 100;
    if (m_ownerLevel <= 3)
        return 30000;
    return 1000;
}

// Two mutations protect a live hive here. One feeds it a tower when it is badly hurt, the other
// renews its invulnerability while few towers stand.
void CCapturePoint::UpdateHiveShell()
{
    CEntity* hive = GetLiveHive();
    if (!hive)
        return;
    const int maxHP = hive->GetMaxHitPoints();
    if (IsMutationActive("ZU_TOWER_CONSUMPTION") &&
        static_cast<float>(hive->GetHitPoints()) < kConsumeBelow * static_cast<float>(maxHP))
    {
        // Idle towers first; a hive in need eats a busy one too.
        std::vector<CEntity*> idle;
        std::vector<CEntity*> any;
        for (int slot = 0; slot < m_ring.GetTowerCount(); ++slot)
        {
            CEntity* entity = m_ring.GetInSlot(slot);
            if (!entity)
                continue;
            any.push_back(entity);
            const auto* tower = dynamic_cast<const IDefTower*>(entity);
            if (tower && !tower->GetIsBusy())
                idle.push_back(entity);
        }
        // The wider list serves when no tower is idle. With no tower standing both lists are
        // empty, and the hive gets neither healing nor shell.
        const std::vector<CEntity*>& candidates = idle.empty() ? any : idle;
        if (!candidates.empty())
        {
            CEntity* meal = candidates[CRandomGenerator::GetInstance().GetRangeInt(
                0, static_cast<int>(candidates.size()) - 1)];
            // Heals a fifth of the maximum: with 1000 at most, a hive at 200 goes to 400. One at
            // 40 reaches 240, still under the quarter mark of 250, so it can eat again in the next
            // update.
            const int healed = std::min(maxHP, std::max(0, hive->GetHitPoints() + maxHP / 5));
            // Half a point over so that the fraction's rounding lands on it.
            hive->SetHPFraction(maxHP > 0 ? (static_cast<float>(healed) + 0.5f) / static_cast<float>(maxHP)
                                          : 0.0f);
            hive->ApplyInvulnerability(kShellMs);
            meal->Damage(meal->GetMaxHitPoints(), DT_STASIS, 0, vect2f());
            if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
            {
                if (CEntity* beam =
                        effects->Make(LastingRequest::EnergyBeam(m_pos, meal->GetPos(), EnergyBeamLook())))
                    m_world->AddEntity(beam, false);
                if (CEntity* afterImage =
                        effects->Make(LastingRequest::Silhouette(meal, 3000, "ConsumeAfterimage")))
                    m_world->AddEntity(afterImage, false);
            }
            CAudioEngine::GetInstance().PlaySoundEvent("HiveTowerConsume");
        }
    }
    if (IsMutationActive("ZU_REVIVAL") && hive->GetIsInvulAlmostOver())
    {
        int standing = 0;
        for (int slot = 0; slot < m_ring.GetTowerCount(); ++slot)
            if (m_ring.GetInSlot(slot))
                ++standing;
        // In a ring of ten, three standing towers are under a third (3.33) and renew the shell,
        // while four let it run out.
        if (static_cast<float>(standing) < static_cast<float>(m_ring.GetTowerCount()) * 0.33333334f)
            hive->ApplyInvulnerability(kShellMs);
    }
}

// New mines need a notable hive on an alien point. Losing the hive stops the sowing, but the mines
// already laid are removed when the mutation ends.
void CCapturePoint::UpdateMines(int dt)
{
    if (IsLocked() || !IsMutationActive("ZU_ZOMBIE_MINES"))
        return;
    const CEntity* hive = GetHive();
    if (hive && hive->GetNotable())
        m_mineSpawner.Update(dt);
}

void CCapturePoint::OnMutationDeactivated(int mutation)
{
    CEntity::OnMutationDeactivated(mutation);
    if (mutation == ZU_SANDKING_GUARDIANS)
        m_ring.ReplaceGuardians();
    else if (mutation == ZU_ZOMBIE_MINES)
        m_mineSpawner.KillMines();
}

void CCapturePoint::UpdateGuardians(CEntity* threat)
{
    m_ring.GuardAgainst(threat);
}

void CCapturePoint::SpawnBunker()
{
    const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
    // Returning here leaves the bunker handle and the rebuild timer untouched, so UpdateBunker can
    // try again later.
    if (!upgrades || !upgrades->GetIsUpgradeActive(MU_BUNKERS))
        return;
    EntitySpawn spawn;
    spawn.world = m_world;
    spawn.position = m_pos;
    CEntity* bunker = m_world->GetEntityFactory().Create("CBunker", spawn);
    if (!bunker)
        return;
    m_world->AddEntity(bunker, false);
    m_bunker = EHandle<>(bunker);
    m_bunkerTimer.SetValue(m_bunkerTimer.GetMaximum());
}

void CCapturePoint::FinishBunker()
{
    // With no bunker the cast of a null pointer gives null, so the call does nothing.
    if (auto* building = dynamic_cast<IHumanBuilding*>(m_bunker.GetPtr()))
        building->CompleteBuilding();
}

// --- drawing -------------------------------------------------------------------------------------------

void CCapturePoint::Draw()
{
    CEntity::Draw();
    // The lock marks a bare point that cannot change hands; a hive or bunker on it, or the end of
    // the game, hides the sign.
    if (GetHive() || m_bunker.GetIsValid() || CanChangeHands() || m_world->GetIsGameOver())
        return;
    if (!m_lockSpriteLooked)
    {
        m_lockSprite = CTextureManager::GetInstance().GetSprite("CapturePointLock");
        // Remembered apart from the sprite itself, so that a missing sprite is not looked up again
        // at each draw.
        m_lockSpriteLooked = true;
    }
    if (!m_lockSprite)
        return;
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    m_colour.ApplyGL();
    m_lockSprite->DrawScaled(m_world->GetBaseSpriteScale());
    glPopMatrix();
}

// --- the level's switches ------------------------------------------------------------------------------

bool CCapturePoint::GetLevelRule(const char* name) const
{
    return m_world->GetLevelRules().GetBool(name, false);
}

int CCapturePoint::GetDefaultTowerCount() const
{
    // A level parameter may hold any number, NaN and 1e30 included.
    return CheckedTruncToInt(GetLevelParam("DefaultHiveTowerCount", static_cast<float>(kDefaultTowerCount)));
}

float CCapturePoint::GetLevelParam(const char* name, float fallback) const
{
    return m_world->GetLevelParams().GetFloat(name, fallback);
}

bool CCapturePoint::IsMutationActive(const char* name) const
{
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    // A level without a mutation manager counts as having no mutation active.
    return mutations && mutations->IsMutationActive(GetMutationId(name));
}

CEntity* CCapturePoint::SpawnByClass(const char* className, const vect2f& at)
{
    EntitySpawn spawn;
    spawn.world = m_world;
    spawn.position = at;
    return m_world->GetEntityFactory().Create(className, spawn);
}
