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
    // The orders (scripts see them as ICommandable.CT_MOVE and so on). The
    // command menu's chopper strike has a name beside them (CommandType.h)
    // but is no order a unit takes.
    enum ECommandType
    {
        CT_INVALID = 0,
        CT_MOVE = 1,       // to a point, or to an entity
        CT_ATTACK = 2,     // one given entity
        CT_ATTACKMOVE = 3, // to a point, fighting on the way
        CT_STOP = 4,
        CT_REST = 5,
        CT_GRENADE = 6,  // at the given entities
        CT_RECYCLE = 7,  // a building itself; a marine its special weapon
        CT_ACTIVATE = 8, // walk up to an entity and work on it
    };
    // The order of a number (a script's, a menu entry's); CT_INVALID for a
    // number that is none.
    static ECommandType ToCommandType(int number)
    {
        return number > CT_INVALID && number <= CT_ACTIVATE ? static_cast<ECommandType>(number) : CT_INVALID;
    }

    virtual ~ICommandable() = default;

    // Adds every order the object takes now.
    virtual void GetCommandTypes(std::set<ECommandType>& types) const = 0;
    // Carries the order out, or queues it behind the present ones when queue
    // is set (a unit without a queue may ignore the flag).
    virtual void IssueCommand(ECommandType type, const vect2f& position,
                              const std::vector<EHandle<>>& targets, bool queue) = 0;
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

    bool GetAcceptsCommand(ECommandType type) const
    {
        std::set<ECommandType> types;
        GetCommandTypes(types);
        return types.count(type) != 0;
    }
    // One order at a point, aimed at the target when there is one.
    void IssueCommandAt(ECommandType type, const vect2f& position, CEntity* target, bool queue)
    {
        std::vector<EHandle<>> targets;
        if (target)
            targets.emplace_back(target);
        IssueCommand(type, position, targets, queue);
    }
};
