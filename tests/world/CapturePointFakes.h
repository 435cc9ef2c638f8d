#pragma once

// A capture point that records its spawn orders, for the attack director and
// the point queries.

#include "world/GameWorld.h"
#include "world/WorldCapturePoint.h"

#include "WorldTestSupport.h"

#include <vector>

class CFakeCapturePoint : public CTestEntity, public IWorldCapturePoint
{
public:
    // ownerLevel 0 is held by the marines.
    CFakeCapturePoint(CGameWorld* world, const vect2f& pos, int ownerLevel)
        : CTestEntity(world, pos, 3.0f), owner(ownerLevel), m_world(world)
    {
    }

    bool IsLocked() const override { return owner == 0; }
    int GetOwnerLevel() const override { return owner; }
    bool HasLiveUpgradedHive() const override { return owner > 1 && hiveAlive; }
    // As the mission rules' point decides it.
    bool GetIsAttackable() const override
    {
        if (!active)
            return false;
        if (IsLocked())
            return m_world->GetIsPushbackAllowed();
        return !m_world->GetLevelRules().GetBool("NoAdvance", false);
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

private:
    CGameWorld* m_world;
};

// A point added to the world and registered as a capture point.
inline CFakeCapturePoint* AddCapturePoint(CGameWorld& world, const vect2f& pos, int ownerLevel)
{
    auto* point = new CFakeCapturePoint(&world, pos, ownerLevel);
    world.AddEntity(point, true);
    world.RegisterCapturePoint(point, ownerLevel == 0);
    return point;
}
