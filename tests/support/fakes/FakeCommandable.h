#pragma once

#include "engine/Vect2f.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"

#include <set>
#include <utility>
#include <vector>

class CEntity;

// An order as a fake unit received it; target is the first of the targets.
struct IssuedOrder
{
    ICommandable::ECommandType type;
    vect2f point;
    CEntity* target;
    std::vector<EHandle<>> targets;
    bool queue;
};

// Makes the test entity Base a unit the player selects and orders, with its
// command pointer at itself: it takes the command types it is given, records
// each order and counts its selections. It walks the path distance it is
// told (the straight distance while that is negative) and is busy with an
// activation while told so.
template <class Base> class TFakeCommandable : public Base, public ICommandable
{
public:
    template <class... Args> explicit TFakeCommandable(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->SetCommandable(this);
    }

    void GetCommandTypes(std::set<ECommandType>& out) const override
    {
        out.insert(types.begin(), types.end());
    }
    void IssueCommand(ECommandType type, const vect2f& point, const std::vector<EHandle<>>& list,
                      bool queue) override
    {
        orders.push_back({type, point, list.empty() ? nullptr : list.front().GetPtr(), list, queue});
    }
    void OnSelected() override { ++selected; }
    float GetPathDistance(const vect2f& point) const override
    {
        return pathDistance >= 0.0f ? pathDistance : (point - this->GetPos()).Length();
    }
    bool GetIsActivating() const override { return activating; }

    std::set<ECommandType> types;
    std::vector<IssuedOrder> orders;
    int selected = 0;
    float pathDistance = -1.0f;
    bool activating = false;
};
