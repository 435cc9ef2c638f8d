#pragma once

#include "engine/Vect2f.h"
#include "world/core/EHandle.h"

#include <limits>
#include <set>
#include <vector>

class CEntity;

// Something the player selects and gives orders to: the marine and every
// human building. The world reaches it only through the entity's command
// pointer (CEntity::GetCommandable); an entity whose pointer is cleared (an
// automatic or infested marine) can no longer be selected or ordered.
class ICommandable
{
public:
    virtual ~ICommandable() = default;

    // Adds every CommandType the object takes now.
    virtual void GetCommandTypes(std::set<int>& types) const = 0;
    // Carries the order out, or queues it behind the present ones when queue
    // is set (a unit without a queue may ignore the flag).
    virtual void IssueCommand(int type, const vect2f& position, const std::vector<EHandle<>>& targets,
                              bool queue) = 0;
    // The object became the single selection (its acknowledgement).
    virtual void OnSelected() {}
    // What sending it to the point costs; infinite for an object that does
    // not move, so a building is never picked as a worker.
    virtual float GetPathDistance(const vect2f& /*point*/) const
    {
        return std::numeric_limits<float>::infinity();
    }
    // True while it is busy with an activation (building, towing), which a
    // group order leaves alone.
    virtual bool GetIsActivating() const { return false; }

    bool GetAcceptsCommand(int type) const
    {
        std::set<int> types;
        GetCommandTypes(types);
        return types.count(type) != 0;
    }
    // One order at a point, aimed at the target when there is one.
    void IssueCommandAt(int type, const vect2f& position, CEntity* target, bool queue)
    {
        std::vector<EHandle<>> targets;
        if (target)
            targets.emplace_back(target);
        IssueCommand(type, position, targets, queue);
    }
};
