/*
 * Runs the placement requests repeatedly, scores each outcome and turns the best one into
 * entities. FinalizePlacement drives this: every attempt starts from a reset, RunRequests fills
 * m_records, ComputeGroups joins nearby points into groups with a strength, and ScoreArrangement
 * rates how closely those strengths follow a rising target. Attempts differ through the random
 * draws of the placement methods. CreateEntities runs once, after the winning records and groups
 * are back in the members.
 */
#include "world/arranger/EntityArranger.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/DefTower.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
// A one-way test in which only the reach of the first record counts: a reach of 55 covers a
// distance of 40 (3025 > 1600), a reach of 30 does not (900).
bool Reaches(const PlacementRecord& from, const PlacementRecord& to)
{
    return from.reach * from.reach > (to.position - from.position).LengthSq();
}

// The maker's class and variant of each enemy structure type.
struct StructureClass
{
    const char* className;
    // Handed to the factory in EntitySpawn. It tells apart the three types that share
    // CTowerHardpoint, with the numbers CreateEntityFromXML uses: 0 for Towers, 1 for Mimics, 2
    // for Guards.
    int variant;
    bool humanBuilding; // starts in alien hands
};
const StructureClass kStructureClasses[BT_COUNT] = {
    {"CMortar", 0, true},          {"CMediPod", 0, true},    {"CTurret", 0, true},
    {"CMediCenter", 0, true},      {"CNecronode", 0, false}, {"CTowerHardpoint", 0, false},
    {"CTowerHardpoint", 2, false}, {"CSiegeGun", 0, true},   {"CTowerHardpoint", 1, false},
};
} // namespace

// Returns false when a landing area or a start point found no place; alien points, crates and
// structures may fail without spoiling the attempt. With sortFirst, m_requests itself is reordered
// by kind and stays so, while requests of one kind keep their order.
bool CEntityArranger::RunRequests(bool sortFirst)
{
    if (sortFirst)
        std::stable_sort(m_requests.begin(), m_requests.end(),
                         [](const PlacementRequest& a, const PlacementRequest& b)
                         { return a.kind < b.kind; });
    bool ok = true;
    for (const PlacementRequest& request : m_requests)
    {
        switch (request.kind)
        {
        case PRK_LANDING_AREA:
            // The call stands before the && so that it still runs after an earlier request has
            // failed.
            ok = DoPlaceLandingArea(request.radius) && ok;
            break;
        case PRK_START_POINT:
        case PRK_ALIEN_POINT:
        {
            const bool locked = request.kind == PRK_START_POINT;
            const bool placed = DoPlaceCapPoint(locked, request.minCount, request.maxCount,
                                                request.useDangerCount, request.radius, request.name);
            if (locked)
                ok = placed && ok;
            break;
        }
        case PRK_AP_CRATE:
            DoPlaceAPCrate(request.minDistance, request.maxDistance, request.radius);
            break;
        case PRK_BP_CRATE:
            DoPlaceBPCrate(request.minDistance, request.maxDistance, request.radius);
            break;
        case PRK_STRUCTURES:
            DoPlaceStructures(request.power, request.buildingTypes);
            break;
        default:
            break;
        }
    }
    return ok;
}

// Leaves the best attempt in m_records and m_groups. If every attempt fails both end up empty and
// no entity is made.
void CEntityArranger::FinalizePlacement()
{
    float best = -std::numeric_limits<float>::infinity();
    std::vector<PlacementRecord> bestRecords;
    std::map<int, PlacementGroup> bestGroups;
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // The first attempt starts from a clean floor too: after an earlier
        // FinalizePlacement the kept records are still listed, and running on
        // top of them would place over them and make them a second time.
        ResetPlacement();
        // The last attempt, when all others failed, runs the landing area and
        // the start points first.
        if (!RunRequests(attempt == kAttempts - 1 && bestRecords.empty()))
            continue;
        ComputeGroups();
        const float score = ScoreArrangement();
        // On equal scores the earlier attempt stays. A successful attempt without records leaves
        // bestRecords empty, so the next successful one replaces it whatever its score.
        if (bestRecords.empty() || score > best)
        {
            best = score;
            bestRecords = m_records;
            // Saved together with the records, because each record's group is a key into this map.
            bestGroups = m_groups;
        }
    }
    ResetPlacement();
    m_records.swap(bestRecords);
    m_groups.swap(bestGroups);
    CreateEntities();
}

// Works in passes whose order matters: merging must be complete before any link or support is
// added, since those look up the final group of each point. It expects every record's group to
// equal its index, as AddRecord sets it, so it should run once per placement.
void CEntityArranger::ComputeGroups()
{
    const CVectorMap& map = m_level.world.GetVectorMap();
    auto clear = [&map](const PlacementRecord& a, const PlacementRecord& b)
    { return !map.RaycastNoHitPoint(a.position, b.position); };

    m_groups.clear();
    for (size_t i = 0; i < m_records.size(); ++i)
    {
        const PlacementRecord& record = m_records[i];
        PlacementGroup group;
        group.id = static_cast<int>(i);
        // Structures and crates get an entry too, but their count of 0 keeps it out of the score.
        group.count = record.source ? 1 : 0;
        group.strength = record.source ? record.ownStrength : 0.0f;
        m_groups[group.id] = group;
    }

    // Points that reach each other with a clear line join one group.
    for (const PlacementRecord& p : m_records)
    {
        if (!p.source)
            continue;
        for (const PlacementRecord& m : m_records)
        {
            // Every ordered pair comes up, so two points merge if either one reaches the other.
            // The raycast stands last and is spared for pairs already ruled out.
            if (&m == &p || !m.source || p.group == m.group || !Reaches(p, m) ||
                (p.needsSight && !clear(p, m)))
                continue;
            PlacementGroup& u = m_groups[p.group];
            PlacementGroup& v = m_groups[m.group];
            u.strength += v.strength;
            u.count += v.count;
            // The absorbed group stays in the map, emptied so that its strength is not counted
            // twice; ScoreArrangement skips it by its count.
            v.strength = 0.0f;
            v.count = 0;
            // The record m is among those rewritten below, so the old id is taken beforehand
            // instead of being read from m.group during the loop.
            const int from = v.id;
            for (PlacementRecord& record : m_records)
            {
                if (record.group == from)
                    record.group = u.id;
            }
        }
    }

    // Every reaching pair inside a group adds both link strengths.
    for (size_t i = 0; i < m_records.size(); ++i)
    {
        const PlacementRecord& p = m_records[i];
        if (!p.source)
            continue;
        // Starting after i counts each pair once. Two points of kind 1, 40 apart with a clear
        // line, merge to 70 + 70 = 140 and gain 35 + 35 here, 210 in all.
        for (size_t j = i + 1; j < m_records.size(); ++j)
        {
            const PlacementRecord& o = m_records[j];
            if (Reaches(p, o) && p.group == o.group)
                m_groups[p.group].strength += o.linkStrength + p.linkStrength;
        }
    }

    // Structures and crates support every point they reach, and each group
    // they touch once more with their own strength.
    for (const PlacementRecord& q : m_records)
    {
        if (q.source)
            continue;
        // Remembers the groups that already received this record's own strength. A build-point
        // crate (link 2, own 5) that reaches two points of one group adds 2 + 5 + 2 = 9; if they
        // are in separate groups, each group gains 7.
        std::set<int> touched;
        for (const PlacementRecord& p : m_records)
        {
            if (!p.source || !Reaches(q, p) || (q.needsSight && !clear(q, p)))
                continue;
            PlacementGroup& group = m_groups[p.group];
            group.strength += q.linkStrength;
            if (touched.insert(p.group).second)
                group.strength += q.ownStrength;
        }
    }
}

// Walks the groups from weakest to strongest against a target power that grows on the way. With
// positive targets 0 is the best score, and every group outside 70 to 120 percent of its target
// lowers it. No groups at all also give 0.
float CEntityArranger::ScoreArrangement() const
{
    std::vector<PlacementGroup> groups;
    for (const auto& entry : m_groups)
    {
        if (entry.second.count != 0)
            groups.push_back(entry.second);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const PlacementGroup& a, const PlacementGroup& b)
                     { return a.strength < b.strength; });
    float power = m_params.GetFloat("ArrangementStartingPower", 100.0f);
    const float increment = m_params.GetFloat("ArrangementPowerIncrement", 50.0f);
    float penalty = 0.0f;
    for (const PlacementGroup& group : groups)
    {
        const float lo = 0.7f * power;
        const float hi = 1.2f * power;
        // Only one of the two differences can be positive here, and it is taken relative to the
        // target. At a target of 100 a strength of 210 costs (210 - 120) / 100 = 0.9, and a
        // strength of 49 costs (70 - 49) / 100 = 0.21.
        if (group.strength < lo || group.strength > hi)
            penalty += std::max(group.strength - hi, lo - group.strength) / power;
        // Larger groups raise the next target further: with the defaults, a first group of two
        // points moves it from 100 to 200.
        power += increment * group.count;
    }
    return -penalty;
}

// Sets up each entity before AddEntity passes it to the world. A kind without a branch below, such
// as the landing area, leaves the pointer null and makes nothing, though its record stays in
// m_records.
void CEntityArranger::CreateEntities()
{
    const CEntityFactory& factory = m_level.factory();
    // Logs a failure and returns null. It does not add the entity to the world, so the caller can
    // still configure it.
    auto make = [&](const char* className, const vect2f& position, int variant) -> CEntity*
    {
        EntitySpawn spawn;
        spawn.world = &m_level.world;
        spawn.position = position;
        spawn.variant = variant;
        CEntity* entity = factory.Create(className, spawn);
        if (!entity)
            CLog::GetInstance().Printf("MapEntities: no %s could be made at (%g, %g); skipped", className,
                                       position.x, position.y);
        return entity;
    };

    for (const PlacementRecord& record : m_records)
    {
        CEntity* entity = nullptr;
        if (record.kind == PLK_START_POINT ||
            (record.kind >= PLK_ALIEN_POINT_FIRST && record.kind <= PLK_ALIEN_POINT_LAST))
        {
            entity = make("CCapturePoint", record.position, 0);
            // The cast of a null pointer is null, so a failed creation skips the setup and is
            // caught by the check at the end of the loop.
            if (auto* point = dynamic_cast<ICapturePoint*>(entity))
            {
                if (record.kind == PLK_START_POINT)
                {
                    point->SetOwnerLevel(0);
                    point->FinishBunker();
                }
                else
                {
                    // Alien kinds count from 1 and ratio kinds from 0. The ratio and the hive
                    // level are set before the towers are spawned.
                    point->SetTowerRatioKind(record.kind - 1);
                    point->UpgradeHiveTo(2);
                    point->SpawnMissingTowers();
                }
            }
        }
        else if (record.kind == PLK_STRUCTURE && record.buildingType >= 0 && record.buildingType < BT_COUNT)
        {
            const StructureClass& type = kStructureClasses[record.buildingType];
            entity = make(type.className, record.position, type.variant);
            if (type.humanBuilding)
            {
                if (auto* building = dynamic_cast<IHumanBuilding*>(entity))
                    building->Infest(true);
            }
        }
        else if (record.kind == PLK_BP_CRATE)
        {
            // The towers stand before their crate, on a ring of 4 (or on the
            // crate itself when there is one).
            const int towers = m_level.world.GetLevelParams().GetInt("BPCrateDefTowers", 4);
            CRandomGenerator& random = Random();
            const float start = random.GetRange(0.0f, TWO_PI);
            // A parameter of 0 or less skips this loop, and the crate then stands alone.
            for (int j = 0; j < towers; ++j)
            {
                // Spaces the towers evenly from the random start angle, a quarter turn apart when
                // there are 4.
                const vect2f offset = MakePolar(towers < 2 ? 0.0f : 4.0f, start + TWO_PI * j / towers);
                const char* towerClass = random.GetCoinFlip() ? "CCactus" : "CSpawnNode";
                if (CEntity* tower = make(towerClass, record.position + offset, 0))
                {
                    if (auto* defTower = dynamic_cast<IDefTower*>(tower))
                        defTower->ResetAnimations();
                    // Each tower is added here, because the AddEntity at the end of the outer loop
                    // sees only the crate.
                    m_level.world.AddEntity(tower, false);
                }
            }
            entity = make("CBPCrate", record.position, 0);
        }
        else if (record.kind == PLK_AP_CRATE)
            entity = make("CAPCrate", record.position, 0);

        if (!entity)
            continue;
        if (!record.name.empty())
            entity->SetName(record.name);
        m_level.world.AddEntity(entity, false);
    }
}
