#include "mission/CapturePoint.h"

#include "alien/BaseZombie.h"
#include "alien/DefTower.h"
#include "alien/Hive.h"
#include "alien/SandKing.h"
#include "audio/AudioEngine.h"
#include "engine/CheckedNumber.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "world/EffectSpawner.h"
#include "world/EntityFactory.h"
#include "world/HumanBuilding.h"
#include "world/MarineUpgradeId.h"
#include "world/MarineUpgradeManager.h"
#include "world/MissionEnd.h"
#include "world/MutationManager.h"
#include "world/PointerTypes.h"
#include "world/RoleIndex.h"
#include "world/SpatialGrid.h"
#include "world/WorldServices.h"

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

// What a point sends, by kind: the class and how much longer each of them
// takes to come out than a basic alien.
struct SpawnKindInfo
{
    const char* className;
    float periodFactor;
};
constexpr SpawnKindInfo kSpawnKinds[] = {
    {"CZombie", 1.0f},   {"CSpitter", 2.0f},       {"CBruteZombie", 3.0f},
    {"CSandKing", 1.0f}, {"CSuicideZombie", 1.0f},
};
constexpr int kSpawnKindCount = static_cast<int>(sizeof(kSpawnKinds) / sizeof(kSpawnKinds[0]));

// The room a wave's path keeps from the walls.
constexpr float kPathClearance = 4.0f;

// The tower ring's waits: quiet after a loss, then one tower per period.
constexpr int kTowerQuietMs = 3300;
constexpr int kGuardianQuietMs = 6000;
constexpr int kTowerRespawnMs = 500;
constexpr int kGuardianRespawnMs = 1000;
// A hive this hurt eats a tower of its ring.
constexpr float kConsumeBelow = 0.25f;
constexpr int kShellMs = 5000;

const char* ChildText(const TiXmlElement* element, const char* name)
{
    const TiXmlElement* child = element->FirstChildElement(name);
    if (!child)
        return nullptr;
    const char* text = child->GetText();
    return text ? text : "";
}
} // namespace

CCapturePoint::CCapturePoint(IEntityWorld* world, const vect2f& position) : CEntity(world), m_rings(this)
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
    m_towerRatio = random.GetCoinFlip() ? 1 : -1;
    m_polarized = random.GetCoinFlip();
    m_towerBaseAngle = random.GetRange(0.0f, TWO_PI);
    SetTowerCount(
        static_cast<int>(GetLevelParam("DefaultHiveTowerCount", static_cast<float>(kDefaultTowerCount))));
    if (random.GetCoinFlip())
        m_towerRatio *= GetTowerCount() + 1;

    SetSpawnParams(0, 1.0f, 1.0f, 0, false);
}

CCapturePoint::~CCapturePoint()
{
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
        m_towerRatio = std::atoi(ratio);
    if (const char* polarized = ChildText(element, "polarized"))
        m_polarized = std::string(polarized) == "true";
    if (const char* towers = ChildText(element, "numtowers"))
        SetTowerCount(std::atoi(towers));
    if (const char* maxUpgrade = ChildText(element, "maxupgrade"))
        m_maxUpgrade = std::atoi(maxUpgrade);
    if (const char* upgrade = ChildText(element, "upgrade"))
        SetOwnerLevel(std::atoi(upgrade) + 1);
}

void CCapturePoint::PostLoad(float /*scale*/)
{
    if (m_ownerLevel == 1)
        UpgradeHiveTo(2);
    else if (m_ownerLevel >= 2)
    {
        const int level = m_ownerLevel;
        SetOwnerLevel(1);
        UpgradeHiveTo(level);
        if (m_ownerLevel >= 3)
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
    CRoleIndex& roles = world->GetRoles();
    roles.Register(ER_CAPTURE_POINT, this);
    if (IsLocked())
        roles.Register(ER_HELD_POINT, this);
    m_captureTimer.SetValue(m_captureTimer.GetMaximum());
}

// --- who holds it ------------------------------------------------------------------------------------

void CCapturePoint::SetOwnerLevel(int level)
{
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
        m_bunker = EHandle<>();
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

bool CCapturePoint::CanChangeHands() const
{
    if (!m_capturable)
        return false;
    if (IsLocked())
        return m_world->GetIsPushbackAllowed();
    return !GetLevelRule("NoAdvance");
}

float CCapturePoint::GetCaptureProgress() const
{
    const int maximum = m_captureTimer.GetMaximum();
    if (maximum <= 0)
        return 0.0f;
    return 1.0f - static_cast<float>(m_captureTimer.GetValue()) / static_cast<float>(maximum);
}

bool CCapturePoint::TakeOverByAliens()
{
    // Only a real change of hands costs the marines a point: a takeover of a
    // point the aliens already hold must not count a loss they never had.
    const bool wasHeld = IsLocked();
    SetOwnerLevel(1);
    if (!wasHeld)
        return false;
    // Quietly, unlike a lost contest: no post or sound, but the held list
    // and the all-points check must not keep a point the marines lost.
    m_world->GetRoles().Unregister(ER_HELD_POINT, this);
    IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    const bool stepped = mutations && mutations->OnPointCountChanged(false);
    if (IMissionEnd* end = m_world->GetServices().Find<IMissionEnd>())
        end->CheckAllPoints(this);
    return stepped;
}

void CCapturePoint::SetAttackState(bool special, bool notify)
{
    if (!m_special && notify)
        m_world->AddPointerNotice(this, PNT_ALIEN_DANGER);
    m_special = special;
    SetColour(CColour(0.0f, 0.0f, 0.0f, 0.0f));
}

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
    UpdateSpawning(dt);

    m_beingCaptured = false;
    UpdateContest(dt);
    UpdateUpgradeTimer(dt);
    UpdateBunker(dt);
    UpdateMines(dt);
    UpdateTowerRing(dt);
}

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
        if (candidate == this || candidate->GetIsDead() || !candidate->GetNotable() ||
            candidate->GetIsInvisible())
            continue;
        const float reach = candidate->GetRadius() + kPresenceReach;
        if (candidate->DistanceSqTo(m_pos) > reach * reach)
            continue;
        const bool friendly = candidate->GetIsFriendlyWith(this);
        // The point is always the aliens' team: a visitor of the side that
        // does not hold it attacks, unless it is a building that cannot take
        // anything; the holders' buildings do defend.
        if (friendly != locked)
            defender = true;
        else if (!candidate->GetBuilding())
            attacker = true;
        if (attacker && defender)
            break;
    }
    return attacker;
}

int CCapturePoint::ComputeCaptureStep(int dt) const
{
    const float fresh = static_cast<float>(m_changeCooldown.GetValue()) /
                        static_cast<float>(std::max(1, m_changeCooldown.GetMaximum()));
    const uint32_t total = static_cast<uint32_t>(m_captureTimer.GetMaximum());
    // From 300 ms right after a change of hands to the full hold 10 s later.
    const uint32_t divisor = std::max<uint32_t>(
        1u, static_cast<uint32_t>((1.0f - fresh) * static_cast<float>(total) + fresh * kFreshContestMs));
    const uint32_t step = total * static_cast<uint32_t>(std::max(0, dt)) / divisor;
    return CheckedTruncToInt(GetLevelParam("CaptureRateK", 1.0f) * static_cast<float>(step));
}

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

    if (!CanChangeHands())
    {
        m_captureTimer.SetValue(m_captureTimer.GetMaximum());
        ReleaseCapturePointer();
    }
}

void CCapturePoint::OnTakenByMarines()
{
    SetOwnerLevel(0);
    // The marines' point keeps no alien mines around it.
    m_mineSpawner.KillMines();
    AnnounceChange(NT_POINT_CAPTURED, "CapturePointGained");
    if (GetLevelRule("WeakenHiveOnCap"))
    {
        const int weakened =
            static_cast<int>(GetLevelParam("DefaultHiveTowerCount", static_cast<float>(kDefaultTowerCount))) /
            2;
        if (weakened < GetTowerCount())
            SetTowerCount(weakened);
    }
    if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
        if (CEntity* afterImage = effects->CreateSilhouette(this, 1000, "CaptureAfterimage"))
            m_world->AddEntity(afterImage, false);
    ReportChange();
}

void CCapturePoint::OnTakenByAliens()
{
    SetOwnerLevel(1);
    m_beingCaptured = false;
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
    if (IMissionEnd* end = m_world->GetServices().Find<IMissionEnd>())
        end->OnCapturePointChanged(this, IsLocked());
}

void CCapturePoint::UpdateUpgradeTimer(int dt)
{
    if (!m_beingCaptured && CanUpgradeHive() && m_upgradeTimer.Add(-dt))
        UpgradeHive();
}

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
    const char* kinds[2][3] = {{"ZU_SPAWN_BRUTES", "ZU_SPAWN_SPITTERS", "ZU_SPAWN_ENRAGED"},
                               {"ZU_DEF_BRUTES", "ZU_DEF_SPITTERS", "ZU_DEF_ENRAGED"}};
    const int kindOf[3] = {2, 1, 4};
    m_spawnKind = 0;
    for (int i = 0; i < 3; ++i)
        if (IsMutationActive(kinds[defensive ? 1 : 0][i]))
        {
            m_spawnKind = kindOf[i];
            break;
        }

    m_spawnStartRate = rate;
    m_spawnEndRate = rate;
    m_spawnCountdown = 0;
    m_spawnRamp = CClampedCounter(rampMs, rampMs);
    // 1000 / 0 would be no period at all: an order without a positive rate
    // sends nothing.
    if (!(rate > 0.0f))
    {
        m_spawnAmount = 0;
        m_spawnPeriod = 0;
        return;
    }
    m_spawnAmount = amount;
    m_spawnPeriod = static_cast<int>(1000.0f / rate);
}

void CCapturePoint::SetDestination(const vect2f& destination)
{
    m_destination = destination;
    // Sent to the point itself: defenders, who stay without a path.
    if (destination == m_pos)
    {
        m_path.Clear();
        return;
    }
    m_path = m_world->GetVectorMap().FindPathWithRadius(m_pos, destination, kPathClearance);
    // The first waypoint is the point itself, which every alien has already
    // left as it spawns round it.
    if (m_path.GetPointCount() >= 2)
    {
        const vect2f start = m_path.m_points.back();
        m_path.m_points.pop_back();
        m_path.m_length -= (m_path.m_points.back() - start).Length();
    }
    else if (m_path.GetPointCount() == 1)
        m_path.Clear();
}

void CCapturePoint::UpdateSpawning(int dt)
{
    m_spawnRamp.Add(-dt);
    if (m_beingCaptured || m_spawnAmount == 0 || IsLocked())
        return;
    m_spawnCountdown -= dt;
    if (m_spawnCountdown > 0)
        return;

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float angle = random.GetRange(0.0f, TWO_PI);
    const float distance = random.GetRange(0.0f, m_radius);
    const vect2f at = m_pos + vect2f(std::cos(angle) * distance, std::sin(angle) * distance);
    const bool known = m_spawnKind >= 0 && m_spawnKind < kSpawnKindCount;
    if (known)
        if (CEntity* alien = SpawnByClass(kSpawnKinds[m_spawnKind].className, at))
        {
            alien->SetTeam(GetTeam());
            alien->SetAngle(angle * RAD2DEG);
            if (auto* zombie = dynamic_cast<CBaseZombie*>(alien))
                zombie->SetPath(m_path);
            m_world->AddEntity(alien, true);
            CAudioEngine::GetInstance().PlaySoundEventAt("HiveSpawnsOffensive", m_pos);
        }

    const int rampLength = m_spawnRamp.GetMaximum();
    const float ramp =
        rampLength > 0 ? static_cast<float>(m_spawnRamp.GetValue()) / static_cast<float>(rampLength) : 0.0f;
    const float rate = ramp * m_spawnStartRate + (1.0f - ramp) * m_spawnEndRate;
    const float factor = known ? kSpawnKinds[m_spawnKind].periodFactor : 1.0f;
    if (rate > 0.0f)
        m_spawnPeriod = static_cast<int>(1000.0f / rate * factor);
    // An overshoot carries over, so a steady rate keeps its average.
    m_spawnCountdown += m_spawnPeriod;
    --m_spawnAmount;
}

void CCapturePoint::ReleaseToAliens()
{
    SetSpawnParams(kReleaseAmount, 0.5f, kReleaseRate, kReleaseRampMs, true);
    SetDestination(m_pos);
}

// --- hive, towers and bunker -------------------------------------------------------------------------

void CCapturePoint::AttachHive(CEntity* hive)
{
    m_hiveKey = hive ? hive->GetHandleKey() : 0;
    if (auto* realHive = dynamic_cast<CHive*>(hive))
        realHive->SetCapturePoint(this);
}

CEntity* CCapturePoint::GetHive() const
{
    return m_hiveKey != 0 ? GetEntityByHandleKey(m_hiveKey) : nullptr;
}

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
                AttachHive(hive);
                m_world->AddEntity(hive, false);
                // A point's hive does not emerge: it stands at once.
                if (auto* realHive = dynamic_cast<CHive*>(hive))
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
        if (auto* hive = dynamic_cast<CHive*>(GetLiveHive()))
            if (hive->GetNotable())
                hive->UpgradeHealth();
        CAudioEngine::GetInstance().PlaySoundEventAt("HiveUpgraded", m_pos);
        break;
    default:
        break;
    }
    ResetUpgradeTimer();
}

void CCapturePoint::UpgradeHiveTo(int level)
{
    const int target = std::min(level, GetMaxLevel());
    while (m_ownerLevel < target)
    {
        const int before = m_ownerLevel;
        m_upgradeTimer.SetValue(0);
        UpgradeHive();
        if (CEntity* hive = GetLiveHive())
        {
            auto* realHive = dynamic_cast<CHive*>(hive);
            if (realHive && realHive->GetIsYouthRunning())
                realHive->EndYouth();
            if (hive->GetNotable())
                hive->SetHPFraction(1.0f);
            else if (realHive)
                realHive->FinishSpawning();
        }
        if (m_ownerLevel == before)
            break;
    }
}

bool CCapturePoint::CanUpgradeHive() const
{
    if (m_ownerLevel >= GetMaxLevel() || IsLocked() || m_beingCaptured)
        return false;
    const CEntity* hive = GetLiveHive();
    if (hive && !hive->GetNotable())
        return false;
    return m_ownerLevel < kTopHiveLevel;
}

void CCapturePoint::ResetUpgradeTimer()
{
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

void CCapturePoint::SetTowerCount(int count)
{
    m_towerSlots.assign(static_cast<size_t>(std::max(0, count)), EHandle<>());
}

void CCapturePoint::SetTowerRatioKind(int kind)
{
    const int count = GetTowerCount();
    if (kind == 0)
        m_towerRatio = -(count + 1);
    else if (kind == 1)
        m_towerRatio = count + 1;
    else if (kind == 2 || kind == 3)
        m_towerRatio = CRandomGenerator::GetInstance().GetCoinFlip() ? 1 : -1;
    m_polarized = kind == 3;
}

void CCapturePoint::SpawnMissingTowers()
{
    for (int slot = 0; slot < GetTowerCount(); ++slot)
        if (!m_towerSlots[slot].GetIsValid())
            SpawnTower(slot, true);
}

CEntity* CCapturePoint::GetTowerInSlot(int slot) const
{
    if (slot < 0 || slot >= GetTowerCount())
        return nullptr;
    return m_towerSlots[slot].GetPtr();
}

const char* CCapturePoint::GetTowerClassForSlot(int slot) const
{
    const int count = GetTowerCount();
    const int ratio = m_towerRatio;
    if (ratio == 0)
        return m_polarized ? "CSpawnNode" : "CCactus";
    const int share = std::abs(ratio);
    // Polarised, the majority kind takes the first arc of the ring.
    const bool inFirstArc =
        static_cast<float>(slot) <
        static_cast<float>(count) * (static_cast<float>(share) / static_cast<float>(share + 1));
    if (ratio > 0)
    {
        if (m_polarized)
            return inFirstArc ? "CCactus" : "CSpawnNode";
        return (slot + 1) % (ratio + 1) == 0 ? "CSpawnNode" : "CCactus";
    }
    if (m_polarized)
        return inFirstArc ? "CSpawnNode" : "CCactus";
    return (slot + 1) % (1 - ratio) == 0 ? "CCactus" : "CSpawnNode";
}

void CCapturePoint::SpawnTower(int slot, bool grown)
{
    const int count = GetTowerCount();
    // A point without slots has no ring to place on (and no angle step).
    if (count <= 0 || slot < 0 || slot >= count)
        return;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const float step = TWO_PI / static_cast<float>(count);
    const float jitter = 0.2f * step;
    const float angle = random.GetRange(-jitter, jitter) + static_cast<float>(slot) * step + m_towerBaseAngle;
    float distance = random.GetRange(-0.5f, 0.5f) + kTowerDistance;
    const vect2f direction(std::cos(angle), std::sin(angle));

    // A wall across the ring pulls the tower in, down to the point's edge.
    const CVectorMap& map = m_world->GetVectorMap();
    vect2f hit;
    if (map.Raycast(m_pos, m_pos + direction * distance, hit))
        distance = (hit - m_pos).Length();
    vect2f normal;
    while (distance > m_radius)
    {
        if (!map.CircleWallContact(m_pos + direction * distance, kTowerClearance, normal))
            break;
        distance -= 1.0f;
    }
    if (distance < m_radius)
        return;

    const vect2f at = m_pos + direction * distance;
    CEntity* tower = nullptr;
    if (IsMutationActive("ZU_SANDKING_GUARDIANS"))
    {
        tower = SpawnByClass("CSandKing", at);
        if (auto* guardian = dynamic_cast<CSandKing*>(tower))
            guardian->SetGuardianBase(this);
        if (tower && grown)
            tower->SetHPFraction(1.0f);
    }
    else
    {
        tower = SpawnByClass(GetTowerClassForSlot(slot), at);
        if (auto* defTower = dynamic_cast<IDefTower*>(tower))
            if (grown)
                defTower->ResetAnimations();
    }
    if (!tower)
        return;
    m_towerSlots[slot] = EHandle<>(tower);
    m_world->AddEntity(tower, true);
}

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
        for (const EHandle<>& slot : m_towerSlots)
        {
            CEntity* entity = slot.GetPtr();
            if (!entity || entity->GetIsDead())
                continue;
            any.push_back(entity);
            const auto* tower = dynamic_cast<const CDefTower*>(entity);
            if (tower && !tower->GetIsBusy())
                idle.push_back(entity);
        }
        const std::vector<CEntity*>& candidates = idle.empty() ? any : idle;
        if (!candidates.empty())
        {
            CEntity* meal = candidates[CRandomGenerator::GetInstance().GetRangeInt(
                0, static_cast<int>(candidates.size()) - 1)];
            const int healed = std::min(maxHP, std::max(0, hive->GetHitPoints() + maxHP / 5));
            // Half a point over so that the fraction's rounding lands on it.
            hive->SetHPFraction(maxHP > 0 ? (static_cast<float>(healed) + 0.5f) / static_cast<float>(maxHP)
                                          : 0.0f);
            hive->ApplyInvulnerability(kShellMs);
            meal->Damage(meal->GetMaxHitPoints(), DT_STASIS, 0, vect2f());
            if (IEffectSpawner* effects = m_world->GetServices().Find<IEffectSpawner>())
            {
                if (CEntity* beam = effects->CreateEnergyBeam(m_pos, meal->GetPos(), EnergyBeamLook()))
                    m_world->AddEntity(beam, false);
                if (CEntity* afterImage = effects->CreateSilhouette(meal, 3000, "ConsumeAfterimage"))
                    m_world->AddEntity(afterImage, false);
            }
            CAudioEngine::GetInstance().PlaySoundEvent("HiveTowerConsume");
        }
    }
    if (IsMutationActive("ZU_REVIVAL") && hive->GetIsInvulAlmostOver())
    {
        int standing = 0;
        for (const EHandle<>& slot : m_towerSlots)
            if (slot.GetIsValid())
                ++standing;
        if (static_cast<float>(standing) < static_cast<float>(GetTowerCount()) * 0.33333334f)
            hive->ApplyInvulnerability(kShellMs);
    }
}

void CCapturePoint::UpdateMines(int dt)
{
    if (IsLocked() || !IsMutationActive("ZU_ZOMBIE_MINES"))
        return;
    const CEntity* hive = GetHive();
    if (hive && hive->GetNotable())
        m_mineSpawner.Update(dt);
}

void CCapturePoint::UpdateTowerRing(int dt)
{
    const bool guardians = IsMutationActive("ZU_SANDKING_GUARDIANS");
    int live = 0;
    bool structure = false;
    bool lost = false;
    for (EHandle<>& slot : m_towerSlots)
    {
        const CEntity* entity = slot.GetPtr();
        if (entity && !entity->GetIsDead())
        {
            ++live;
            structure = structure || entity->GetBuilding();
        }
        else if (slot.GetWasValid())
        {
            slot = EHandle<>();
            lost = true;
        }
    }

    // Every tower lost, and every tenth of the hive's health lost, buys the
    // marines a quiet spell before the ring grows back.
    const CEntity* hive = GetHive();
    const float hiveHealth = hive ? hive->GetHPFraction() : 0.0f;
    if (lost || (hive && hiveHealth < m_lastHiveHealth - 0.1f))
    {
        const int quiet = guardians ? kGuardianQuietMs : kTowerQuietMs;
        m_towerRespawnTimer = CClampedCounter(quiet, quiet);
        m_lastHiveHealth = hiveHealth;
    }
    else
    {
        const bool shelled = hive && hive->GetIsInvulnerable();
        m_towerRespawnTimer.Add(shelled ? -(dt / 2) : -dt);
    }

    const int count = GetTowerCount();
    if (m_ownerLevel < 3 || count == 0 || !m_towerRespawnTimer.IsZero())
        return;

    if (guardians && live >= count && structure)
        for (int slot = 0; slot < count; ++slot)
        {
            CEntity* entity = m_towerSlots[slot].GetPtr();
            if (entity && entity->GetBuilding())
            {
                entity->Kill();
                m_towerSlots[slot] = EHandle<>();
                SpawnTower(slot, false);
                break;
            }
        }

    const CEntity* liveHive = GetLiveHive();
    if (!liveHive || !liveHive->GetNotable() ||
        !(liveHive->GetHPFraction() > static_cast<float>(live) / static_cast<float>(count)))
        return;
    const int period = guardians ? kGuardianRespawnMs : kTowerRespawnMs;
    m_towerRespawnTimer = CClampedCounter(period, period);
    if (GetLevelRule("NoTowerRespawn"))
        return;
    std::vector<int> empty;
    for (int slot = 0; slot < count; ++slot)
        if (!m_towerSlots[slot].GetPtr())
            empty.push_back(slot);
    if (!empty.empty())
        SpawnTower(empty[CRandomGenerator::GetInstance().GetRangeInt(0, static_cast<int>(empty.size()) - 1)],
                   false);
}

void CCapturePoint::OnMutationDeactivated(int mutation)
{
    CEntity::OnMutationDeactivated(mutation);
    if (mutation == ZU_SANDKING_GUARDIANS)
    {
        // Each guardian's place goes back to a tower, growing from scratch.
        for (int slot = 0; slot < GetTowerCount(); ++slot)
        {
            CEntity* entity = m_towerSlots[slot].GetPtr();
            if (!entity || entity->GetBuilding())
                continue;
            entity->Kill();
            m_towerSlots[slot] = EHandle<>();
            SpawnTower(slot, false);
        }
    }
    else if (mutation == ZU_ZOMBIE_MINES)
        m_mineSpawner.KillMines();
}

void CCapturePoint::UpdateGuardians(CEntity* threat)
{
    for (const EHandle<>& slot : m_towerSlots)
        if (auto* guardian = dynamic_cast<CSandKing*>(slot.GetPtr()))
            guardian->GuardAgainst(threat);
}

void CCapturePoint::SpawnBunker()
{
    const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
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
    if (auto* building = dynamic_cast<IHumanBuilding*>(m_bunker.GetPtr()))
        building->CompleteBuilding();
}

// --- drawing -------------------------------------------------------------------------------------------

void CCapturePoint::Draw()
{
    CEntity::Draw();
    if (GetHive() || m_bunker.GetIsValid() || CanChangeHands() || m_world->GetIsGameOver())
        return;
    if (!m_lockSpriteLooked)
    {
        m_lockSprite = CTextureManager::GetInstance().GetSprite("CapturePointLock");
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

float CCapturePoint::GetLevelParam(const char* name, float fallback) const
{
    return m_world->GetLevelParams().GetFloat(name, fallback);
}

bool CCapturePoint::IsMutationActive(const char* name) const
{
    const IMutationManager* mutations = m_world->GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(GetMutationId(name));
}

CEntity* CCapturePoint::SpawnByClass(const char* className, const vect2f& at)
{
    EntitySpawn spawn;
    spawn.world = m_world;
    spawn.position = at;
    return m_world->GetEntityFactory().Create(className, spawn);
}
