#pragma once

#include "support/TestEntity.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/EntityWorld.h"
#include "engine/ConstantManager.h"
#include "world/core/RoleIndex.h"

#include <algorithm>
#include <string>
#include <vector>

// A capture point on plain fields: who holds it, its hive and spawn order as
// the test sets them, whether it may change hands decided as the mission
// rules' point decides it, and a log of what it was asked to do.
class CFakeCapturePoint : public CTestEntity, public ICapturePoint
{
public:
    // ownerLevel 0 is held by the marines.
    // The point reads its world's rules.
    CFakeCapturePoint(IEntityWorld* world, const vect2f& pos, int ownerLevel = 1)
        : CTestEntity(world, pos, 3.0f), owner(ownerLevel), m_rules(world)
    {
    }

    bool IsLocked() const override { return owner == 0; }
    int GetOwnerLevel() const override { return owner; }
    void SetOwnerLevel(int level) override
    {
        owner = level;
        calls.push_back("owner" + std::to_string(level));
    }
    bool HasLiveUpgradedHive() const override { return owner > 1 && hiveAlive; }
    bool CanChangeHands() const override
    {
        if (!active)
            return false;
        if (IsLocked())
            return m_rules->GetIsPushbackAllowed();
        return !m_rules->GetLevelRules().GetBool("NoAdvance", false);
    }
    float GetCaptureProgress() const override { return progress; }

    int GetSpawnAmount() const override { return amount; }
    float GetSpawnRate() const override { return rate; }
    void ClearSpawnAmount() override { amount = 0; }
    void SetSpawnParams(int newAmount, float, float newRate, int timeValue, bool defensive) override
    {
        amount = newAmount;
        rate = newRate;
        orders.push_back({newAmount, newRate, timeValue, defensive});
    }
    void SetDestination(const vect2f& to) override { destinations.push_back(to); }

    void SetTowerRatioKind(int kind) override { calls.push_back("ratio" + std::to_string(kind)); }
    // An alien point grows to the level, at most 4; the marines' stays theirs.
    int UpgradeHiveTo(int level) override
    {
        if (owner > 0)
            owner = std::max(owner, std::min(level, 4));
        calls.push_back("hive" + std::to_string(level));
        return owner;
    }
    void SpawnMissingTowers() override { calls.push_back("towers"); }
    void FinishBunker() override { calls.push_back("finish"); }

    struct Order
    {
        int amount;
        float rate;
        int timeValue;
        bool defensive;
    };
    int owner;
    bool hiveAlive = true;
    bool active = true;
    float progress = 0.0f;
    int amount = 0;
    float rate = 0.0f;
    std::vector<Order> orders;
    std::vector<vect2f> destinations;
    std::vector<std::string> calls; // the arranger's set-up calls, in order

private:
    IEntityWorld* m_rules; // the world whose rules it reads
};

// A point added to the world and registered as a capture point joining it
// does: as a point, and as held while the marines hold it.
inline CFakeCapturePoint* AddCapturePoint(IEntityWorld& world, const vect2f& pos, int ownerLevel)
{
    auto* point = new CFakeCapturePoint(&world, pos, ownerLevel);
    world.AddEntity(point, true);
    world.GetRoles().Register(ER_CAPTURE_POINT, point);
    if (ownerLevel == 0)
        world.GetRoles().Register(ER_HELD_POINT, point);
    return point;
}
