#include "alien/AttackDirector.h"

#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "map/Path.h"
#include "map/VectorMap.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The director acts while the spawning points use less than 99 % of the rate
// (the rate divided by this is left over).
constexpr float kIdleBudgetDivisor = 100.0f;
// One attack attempt for every fifth of the rate left over.
constexpr float kAttemptBudgetDivisor = 5.0f;
constexpr unsigned kAttackerMinimumLevel = 2;
constexpr int kOrderMinAmount = 40;
constexpr int kOrderMaxAmount = 150;
constexpr float kOrderUnused = 0.5f;
constexpr int kOrderTimeValue = 25000;
constexpr float kRaidTargetChance = 0.3f;

// The burrowing hive's search: candidates scattered within 50 units of the
// centroid, then refined by jumps of up to 30 around each better site.
constexpr int kHiveSeedCount = 20;
constexpr int kHiveAttempts = 40;
constexpr float kHiveSeedRadiusSq = 2500.0f;
constexpr int kHiveJump = 30;
constexpr float kHiveClearance = 5.0f;
constexpr float kHiveMinPathLength = 20.0f;

CEntity* ChooseUniformly(const std::vector<CEntity*>& candidates)
{
    if (candidates.empty())
        return nullptr;
    const int count = static_cast<int>(candidates.size());
    return candidates[CRandomGenerator::GetInstance().GetRangeInt(0, count - 1)];
}

// Shortest and mean path length from the site to each target; both infinite
// when there is no target or any path is missing.
void MeasurePaths(CVectorMap& map, const vect2f& site, const std::vector<vect2f>& targets, float& shortest,
                  float& mean)
{
    shortest = kInfinity;
    mean = kInfinity;
    if (targets.empty())
        return;
    float sum = 0.0f;
    float least = kInfinity;
    for (const vect2f& target : targets)
    {
        const CPath path = map.FindPath(site, target);
        if (path.IsEmpty())
            return;
        least = std::min(least, path.GetLength());
        sum += path.GetLength();
    }
    shortest = least;
    mean = sum / static_cast<float>(targets.size());
}
} // namespace

CAttackDirector::CAttackDirector(IEntityWorld& world) : m_world(world) {}

bool CAttackDirector::GetLevelRule(const char* name) const
{
    return m_world.GetLevelRules().GetBool(name, false);
}

void CAttackDirector::UpdateAlienAttacks(int dt)
{
    m_captureAlertCountdown = ClampInt(m_captureAlertCountdown - dt, 0, kCaptureAlertMs);
    CRoleIndex& roles = m_world.GetRoles();
    if (roles.IsEmpty(ER_CAPTURE_POINT) || !(m_world.GetMaxSpawnRate() > 0.0f))
        return;

    // The targets' order is what the draws below index: the gone leave it
    // with the last one taking their place.
    roles.Sweep(
        ER_RAID_TARGET, [](CEntity*) { return true; }, true);
    const float effective = m_world.GetEffectiveSpawnRate();
    float budget = effective;
    // Something else registered as a point is no point: it leaves the role
    // like a point that is gone. The entry moved into its place waits for
    // the next step.
    roles.Sweep(
        ER_CAPTURE_POINT,
        [&budget](CEntity* entity)
        {
            const ICapturePoint* point = AsCapturePoint(entity);
            if (!point)
                return false;
            if (!point->IsLocked() && point->GetSpawnAmount() != 0)
                budget -= point->GetSpawnRate();
            return true;
        },
        false);
    if (!(budget > effective / kIdleBudgetDivisor))
        return;

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    const int maximum = static_cast<int>(std::max(1.0f, budget / (effective / kAttemptBudgetDivisor)));
    const int attempts = random.GetRangeInt(1, maximum);
    std::vector<std::pair<CEntity*, CEntity*>> pairs; // attacking point, target
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        CEntity* target = GetZombieAttackEntity();
        if (!target)
            continue;
        CEntity* attacker = GetZombieAttackSpawnEntity(kAttackerMinimumLevel, target->GetPos(), true);
        if (!attacker)
            continue;
        pairs.emplace_back(attacker, target);
        ICapturePoint* point = AsCapturePoint(attacker);
        if (point->GetSpawnAmount() != 0)
        {
            budget += point->GetSpawnRate();
            point->ClearSpawnAmount();
        }
    }
    if (pairs.empty())
        return;

    // Backwards, so that a point chosen twice keeps its first target.
    const float share = budget / static_cast<float>(pairs.size());
    for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair)
    {
        ICapturePoint* point = AsCapturePoint(pair->first);
        point->SetSpawnParams(random.GetRangeInt(kOrderMinAmount, kOrderMaxAmount), kOrderUnused, share,
                              kOrderTimeValue, false);
        point->SetDestination(pair->second->GetPos());
    }
}

CEntity* CAttackDirector::GetZombieAttackEntity()
{
    std::vector<CEntity*> candidates;
    const std::vector<CEntity*> points = m_world.GetRoles().GetEntities(ER_CAPTURE_POINT);
    for (CEntity* entity : points)
    {
        const ICapturePoint* point = AsCapturePoint(entity);
        if (point && point->IsLocked() && point->CanChangeHands())
            candidates.push_back(entity);
    }
    // Drawn on every call, raid targets or not, so that replays stay in step.
    if (CRandomGenerator::GetInstance().GetBool(kRaidTargetChance))
    {
        for (CEntity* target : m_world.GetRoles().GetEntities(ER_RAID_TARGET))
            if (target->GetNotable())
                candidates.push_back(target);
    }
    if (GetLevelRule("HiveCtrAttack"))
    {
        for (CEntity* entity : points)
        {
            const ICapturePoint* point = AsCapturePoint(entity);
            if (point && !point->IsLocked() && point->GetOwnerLevel() == 1)
                candidates.push_back(entity);
        }
    }
    return ChooseUniformly(candidates);
}

CEntity* CAttackDirector::GetZombieAttackSpawnEntity(unsigned minimumLevel, const vect2f& target,
                                                     bool requireLiveHive)
{
    std::vector<CEntity*> candidates;
    for (CEntity* entity : m_world.GetRoles().GetEntities(ER_CAPTURE_POINT))
    {
        const ICapturePoint* point = AsCapturePoint(entity);
        if (!point || point->IsLocked() || static_cast<unsigned>(point->GetOwnerLevel()) < minimumLevel)
            continue;
        if (requireLiveHive && !point->HasLiveUpgradedHive())
            continue;
        candidates.push_back(entity);
    }

    // Only the front line attacks: a point with another candidate inside the
    // circle between it and the target would send its aliens through that
    // point's ground.
    for (size_t i = 0; i < candidates.size();)
    {
        const vect2f middle = (candidates[i]->GetPos() + target) * 0.5f;
        const float radiusSq = (middle - target).LengthSq();
        bool behind = false;
        for (size_t j = 0; j < candidates.size() && !behind; ++j)
            behind = j != i && (candidates[j]->GetPos() - middle).LengthSq() < radiusSq;
        if (!behind)
        {
            ++i;
            continue;
        }
        candidates[i] = candidates.back();
        candidates.pop_back();
    }
    return ChooseUniformly(candidates);
}

void CAttackDirector::FindBurrowingHiveSite(vect2f& position)
{
    std::vector<vect2f> marinePoints;
    std::vector<CEntity*> held;
    CollectCapturePoints(m_world.GetRoles(), true, held);
    for (const CEntity* point : held)
        marinePoints.push_back(point->GetPos());
    // Without a point of their own the marines are measured by the raid
    // targets they defend.
    std::vector<vect2f> raidTargets;
    if (marinePoints.empty())
    {
        for (const CEntity* target : m_world.GetRoles().GetEntities(ER_RAID_TARGET))
            if (target->GetNotable())
                raidTargets.push_back(target->GetPos());
    }

    vect2f centroid;
    const std::vector<vect2f>& anchors = marinePoints.empty() ? raidTargets : marinePoints;
    for (const vect2f& anchor : anchors)
        centroid += anchor;
    if (!anchors.empty())
        centroid = centroid / static_cast<float>(anchors.size());
    position = centroid;

    CRandomGenerator& random = CRandomGenerator::GetInstance();
    std::vector<vect2f> stack;
    for (int i = 0; i < kHiveSeedCount; ++i)
    {
        const float angle = random.GetRange(0.0f, TWO_PI);
        const float radiusSq = random.GetRange(0.0f, kHiveSeedRadiusSq);
        stack.push_back(centroid + MakePolar(1.0f / FastInvSqrt(radiusSq), angle));
    }

    CVectorMap& map = m_world.GetVectorMap();
    float best = kInfinity;
    for (int attempt = 0; attempt < kHiveAttempts; ++attempt)
    {
        vect2f candidate;
        if (stack.empty())
        {
            const float x = random.GetRange(0.0f, map.GetWidth());
            candidate = vect2f(x, random.GetRange(0.0f, map.GetHeight()));
        }
        else
        {
            candidate = stack.back();
            stack.pop_back();
        }
        if (map.CircleHitsWall(candidate, kHiveClearance) || map.IsInsideWall(candidate))
            continue;

        float shortest = kInfinity;
        float mean = kInfinity;
        MeasurePaths(map, candidate, marinePoints, shortest, mean);
        if (!raidTargets.empty())
        {
            float raidShortest = kInfinity;
            float raidMean = kInfinity;
            MeasurePaths(map, candidate, raidTargets, raidShortest, raidMean);
            shortest = std::min(shortest, raidShortest);
            mean = std::min(mean, raidMean);
        }
        if (!(shortest > kHiveMinPathLength && mean < best))
            continue;
        best = mean;
        position = candidate;
        for (int i = 0; i < kHiveSeedCount; ++i)
        {
            const int dx = random.GetRangeInt(-kHiveJump, kHiveJump);
            const int dy = random.GetRangeInt(-kHiveJump, kHiveJump);
            stack.push_back(position + vect2f(static_cast<float>(dx), static_cast<float>(dy)));
        }
    }
}
