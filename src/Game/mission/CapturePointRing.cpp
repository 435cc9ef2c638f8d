/*
 * Keeps a ring of slots round a capture point filled with towers or guardians. SpawnTower does the
 * placing for SpawnMissingTowers, Update and ReplaceGuardians. Slots hold handles, so Update finds
 * out by itself which towers fell, and it restarts the shared respawn timer when one did. The slot
 * count has to be set first, since the ratio and the angle step are worked out from it.
 */
#include "mission/CapturePointRing.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "world/contracts/DefTower.h"
#include "world/contracts/GuardianBase.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The ring's waits: quiet after a loss, then one tower per period.
constexpr int kTowerQuietMs = 3300;
constexpr int kGuardianQuietMs = 6000;
constexpr int kTowerRespawnMs = 500;
constexpr int kGuardianRespawnMs = 1000;
} // namespace

void CCapturePointRing::SetTowerCount(int count)
{
    // A level may ask for any number; each slot is a handle and, on a grown
    // point, a tower.
    if (count > kMaxTowerCount)
    {
        CLog::GetInstance().Printf("Capture point: %d tower slots asked for, %d made", count, kMaxTowerCount);
        count = kMaxTowerCount;
    }
    // Clamped before the cast: a negative count turned into size_t would ask for a huge vector.
    m_slots.assign(static_cast<size_t>(std::max(0, count)), EHandle<>());
}

void CCapturePointRing::SetTowerRatioKind(int kind)
{
    const int count = GetTowerCount();
    // Kinds 0 and 1 push the odd tower out just past the last slot. With 4 slots kind 1 gives
    // ratio 5, so GetClassForSlot looks for multiples of 6 in slot + 1 and slots 0 to 3 are all
    // cacti. SetTowerCount does not refresh the ratio.
    if (kind == 0)
        m_ratio = -(count + 1);
    else if (kind == 1)
        m_ratio = count + 1;
    else if (kind == 2 || kind == 3)
        m_ratio = CRandomGenerator::GetInstance().GetCoinFlip() ? 1 : -1;
    m_polarized = kind == 3;
}

void CCapturePointRing::SpawnMissingTowers()
{
    for (int slot = 0; slot < GetTowerCount(); ++slot)
        if (!m_slots[slot].GetIsValid())
            SpawnTower(slot, true);
}

CEntity* CCapturePointRing::GetInSlot(int slot) const
{
    if (slot < 0 || slot >= GetTowerCount())
        return nullptr;
    return m_slots[slot].GetPtr();
}

const char* CCapturePointRing::GetClassForSlot(int slot) const
{
    const int count = GetTowerCount();
    // A level's ratio may be any int: widened, its magnitude and the
    // periods below cannot overflow.
    const long long ratio = m_ratio;
    if (ratio == 0)
        return m_polarized ? "CSpawnNode" : "CCactus";
    const long long share = ratio < 0 ? -ratio : ratio;
    // Polarised, the majority kind takes the first arc of the ring.
    const bool inFirstArc =
        static_cast<float>(slot) <
        static_cast<float>(count) * (static_cast<float>(share) / static_cast<float>(share + 1));
    if (ratio > 0)
    {
        // With ratio 3 and 8 slots the first arc ends at 8 * 3/4 = 6: slots 0 to 5 are cacti, 6
        // and 7 spawn nodes.
        if (m_polarized)
            return inFirstArc ? "CCactus" : "CSpawnNode";
        // Ratio 2 repeats cactus, cactus, spawn node; ratio -2 swaps the two kinds.
        return (slot + 1) % (ratio + 1) == 0 ? "CSpawnNode" : "CCactus";
    }
    if (m_polarized)
        return inFirstArc ? "CSpawnNode" : "CCactus";
    return (slot + 1) % (1 - ratio) == 0 ? "CCactus" : "CSpawnNode";
}

void CCapturePointRing::SpawnTower(int slot, bool grown)
{
    const int count = GetTowerCount();
    // A point without slots has no ring to place on (and no angle step).
    if (count <= 0 || slot < 0 || slot >= count)
        return;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // With 8 slots the step is 45 degrees and the jitter at most 9 either way, so neighbours stay
    // at least 27 degrees apart.
    const float step = TWO_PI / static_cast<float>(count);
    const float jitter = 0.2f * step;
    const float angle = random.GetRange(-jitter, jitter) + static_cast<float>(slot) * step + m_baseAngle;
    float distance = random.GetRange(-0.5f, 0.5f) + CCapturePoint::kTowerDistance;
    const vect2f direction(std::cos(angle), std::sin(angle));

    // A wall across the ring pulls the tower in, down to the point's edge.
    IEntityWorld& world = *m_point.GetWorld();
    const vect2f& centre = m_point.GetPos();
    const float pointRadius = m_point.GetRadius();
    const CVectorMap& map = world.GetVectorMap();
    vect2f hit;
    if (map.Raycast(centre, centre + direction * distance, hit))
        distance = (hit - centre).Length();
    vect2f normal;
    // The ray has no width, so a clear line may still leave the tower touching a wall beside it.
    // It moves inward by 1.0 at a time while the clearance circle meets a wall.
    while (distance > pointRadius)
    {
        if (!map.CircleWallContact(centre + direction * distance, CCapturePoint::kTowerClearance, normal))
            break;
        distance -= 1.0f;
    }
    // Giving up leaves the slot as it was; an empty one can be drawn again by a later Update, with
    // fresh jitter.
    if (distance < pointRadius)
        return;

    const vect2f at = centre + direction * distance;
    CEntity* tower = nullptr;
    if (m_point.IsMutationActive("ZU_SANDKING_GUARDIANS"))
    {
        tower = m_point.SpawnByClass("CSandKing", at);
        if (auto* guardian = dynamic_cast<IGuardian*>(tower))
            guardian->SetGuardianBase(&m_point);
        if (tower && grown)
            tower->SetHPFraction(1.0f);
    }
    else
    {
        tower = m_point.SpawnByClass(GetClassForSlot(slot), at);
        if (auto* defTower = dynamic_cast<IDefTower*>(tower))
            if (grown)
                defTower->ResetAnimations();
    }
    if (!tower)
        return;
    m_slots[slot] = EHandle<>(tower);
    world.AddEntity(tower, true);
}

void CCapturePointRing::Update(int dt)
{
    const bool guardians = m_point.IsMutationActive("ZU_SANDKING_GUARDIANS");
    int live = 0;
    bool structure = false;
    bool lost = false;
    for (EHandle<>& slot : m_slots)
    {
        // A slot never filled and one whose tower fell both hold nothing alive; GetWasValid tells
        // them apart. Clearing the handle makes a loss count once, or the quiet spell would
        // restart on every update.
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
    const CEntity* hive = m_point.GetHive();
    const float hiveHealth = hive ? hive->GetHPFraction() : 0.0f;
    // The health mark moves only when a spell starts, so slow damage adds up across updates: from
    // a mark of 0.8 the next spell starts below 0.7.
    if (lost || (hive && hiveHealth < m_lastHiveHealth - 0.1f))
    {
        const int quiet = guardians ? kGuardianQuietMs : kTowerQuietMs;
        m_respawnTimer = CClampedCounter(quiet, quiet);
        m_lastHiveHealth = hiveHealth;
    }
    else
    {
        const bool shelled = hive && hive->GetIsInvulnerable();
        m_respawnTimer.Add(shelled ? -(dt / 2) : -dt);
    }

    const int count = GetTowerCount();
    if (m_point.GetOwnerLevel() < 3 || count == 0 || !m_respawnTimer.IsZero())
        return;

    // On a full ring the mutation swaps one leftover building per update for a guardian. The timer
    // is not restarted here, so the next update can take the next building.
    if (guardians && live >= count && structure)
        for (int slot = 0; slot < count; ++slot)
        {
            CEntity* entity = m_slots[slot].GetPtr();
            if (entity && entity->GetBuilding())
            {
                entity->Kill();
                // Emptied by hand, so that the next Update does not take the kill for a loss, even
                // if SpawnTower finds no room.
                m_slots[slot] = EHandle<>();
                SpawnTower(slot, false);
                break;
            }
        }

    // The health needed rises with the towers standing: with 4 of 8 alive the hive must be above
    // 0.5, and a full ring would need more than 1.0.
    const CEntity* liveHive = m_point.GetLiveHive();
    if (!liveHive || !liveHive->GetNotable() ||
        !(liveHive->GetHPFraction() > static_cast<float>(live) / static_cast<float>(count)))
        return;
    const int period = guardians ? kGuardianRespawnMs : kTowerRespawnMs;
    // Restarted before the rule and the empty slots are looked at, so a pass that grows nothing
    // still waits a full period.
    m_respawnTimer = CClampedCounter(period, period);
    if (m_point.GetLevelRule("NoTowerRespawn"))
        return;
    std::vector<int> empty;
    for (int slot = 0; slot < count; ++slot)
        if (!m_slots[slot].GetPtr())
            empty.push_back(slot);
    if (!empty.empty())
        SpawnTower(empty[CRandomGenerator::GetInstance().GetRangeInt(0, static_cast<int>(empty.size()) - 1)],
                   false);
}

void CCapturePointRing::ReplaceGuardians()
{
    // SpawnTower checks the mutation itself, so this must run after it has been switched off;
    // otherwise another sand king would take each guardian's place.
    for (int slot = 0; slot < GetTowerCount(); ++slot)
    {
        CEntity* entity = m_slots[slot].GetPtr();
        if (!entity || entity->GetBuilding())
            continue;
        entity->Kill();
        m_slots[slot] = EHandle<>();
        SpawnTower(slot, false);
    }
}

void CCapturePointRing::GuardAgainst(CEntity* threat)
{
    for (const EHandle<>& slot : m_slots)
        if (auto* guardian = dynamic_cast<IGuardian*>(slot.GetPtr()))
            guardian->GuardAgainst(threat);
}
