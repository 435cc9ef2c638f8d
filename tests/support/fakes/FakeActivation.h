#pragma once

#include "world/contracts/Activatable.h"

#include <set>
#include <string>
#include <utility>

class CEntity;

// Makes the test entity Base something a marine can be sent to work on (a
// site, a crate, a workbench), with its activation pointer at itself. It is
// offered while available, to every candidate but the refused ones (a null
// candidate asks whether it is offered at all); a marine's order is refused
// while refuse is set. Each working step counts, and the work goes on until
// it has had steps of them (none by default: the first step ends it). It
// counts the workers that left it, and its hover label is the prefix and its
// verb (no label without a verb).
template <class Base> class TFakeActivation : public Base, public IActivatable
{
public:
    template <class... Args> explicit TFakeActivation(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        this->SetActivatable(this);
    }

    bool CanActivate(CEntity*) override { return ++worked < steps; }
    bool GetIsActivationAvailable(CEntity* candidate) const override
    {
        return available && refused.count(candidate) == 0;
    }
    std::string GetActivationText(const std::string& prefix) const override
    {
        return verb.empty() ? std::string() : prefix + verb;
    }
    bool Activate() override { return !refuse; }
    void OnActivatorGone() override { ++left; }

    bool available = true;
    std::set<CEntity*> refused; // candidates it is not offered to
    bool refuse = false;        // refuses the marine's order
    std::string verb;           // after the prefix in the hover label
    int steps = 0;              // working steps before the work is done
    int worked = 0;             // working steps done
    int left = 0;               // workers gone
};
