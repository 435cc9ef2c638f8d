/*
 * Records the world's callbacks in public fields that a test can read back, and opens some of the
 * base class's protected state to direct setting.
 */
#pragma once

#include "engine/Vect2f.h"
#include "world/core/Entity.h"

#include <vector>

class IEntityWorld;

// An entity with a circle and hit points, counting what the world did to it.
class CTestEntity : public CEntity
{
public:
    CTestEntity(IEntityWorld* world, const vect2f& pos = vect2f(), float radius = 1.0f, int hitPoints = 100)
        : CEntity(world)
    {
        m_pos = pos;
        m_radius = radius;
        SetMaxHitPoints(hitPoints);
    }

    void OnAddedToWorld(IEntityWorld* world) override { addedTo = world; }
    void OnMutationActivated(int mutation) override { mutations.push_back(mutation); }
    // Stored negated in the same list, so the order of events survives: mutation 3 switched on and
    // then off reads 3, -3.
    void OnMutationDeactivated(int mutation) override { mutations.push_back(-mutation); }
    void Die(int overkill) override
    {
        // Noted before the base class handles the death, so the record is there whatever that
        // handling sets off.
        overkills.push_back(overkill);
        CEntity::Die(overkill);
    }
    void SetPoolForTest(int pool) { m_poisonPool = pool; }
    void SetLimiterLevelForTest(float level) { m_damageLimiterLevel = level; }
    void SetBuildingForTest(bool building) { m_building = building; }

    IEntityWorld* addedTo = nullptr;
    std::vector<int> mutations;
    std::vector<int> overkills;
};
