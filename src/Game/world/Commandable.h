#pragma once

#include "engine/Vect2f.h"
#include "world/EHandle.h"

#include <limits>
#include <set>
#include <vector>

class CEntity;

// A unit that takes the player's orders. The world finds it on an entity with
// dynamic_cast. The defaults describe a unit that can be selected but takes
// no typed order; the unit classes override what they offer.
class ICommandable
{
public:
    virtual ~ICommandable() = default;
    // The unit's reaction to being selected (its selection sound).
    virtual void OnSelected() = 0;
    // Adds the CommandType values the unit takes.
    virtual void GetCommandTypes(std::set<int>& /*types*/) const {}
    bool HasCommandType(int type) const
    {
        std::set<int> types;
        GetCommandTypes(types);
        return types.count(type) != 0;
    }
    // queue: behind the unit's present orders instead of replacing them.
    virtual void IssueCommand(int /*type*/, const vect2f& /*point*/,
                              const std::vector<EHandle<>>& /*targets*/, bool /*queue*/)
    {
    }
    virtual void IssueCommandWithTarget(int /*type*/, const vect2f& /*point*/, CEntity* /*target*/,
                                        bool /*queue*/)
    {
    }
    // True while the unit's current order is an activation (building, towing).
    virtual bool GetIsActivating() const { return false; }
    // Path length to the point; infinite for a unit that cannot walk there.
    virtual float GetPathDistance(const vect2f& /*point*/) const
    {
        return std::numeric_limits<float>::infinity();
    }
    // One order at a point, aimed at the target when there is one.
    void IssueCommandAt(int type, const vect2f& position, CEntity* target, bool flag)
    {
        std::vector<EHandle<>> targets;
        if (target)
            targets.emplace_back(target);
        IssueCommand(type, position, targets, flag);
    }
};
