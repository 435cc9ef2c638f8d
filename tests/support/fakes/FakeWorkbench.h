#pragma once

#include "support/TestEntity.h"
#include "world/contracts/Activatable.h"

#include <string>

class IEntityWorld;

// Something a marine can be sent to work on: it takes working steps until it
// has had steps of them, refuses the order when told to, and counts the
// workers that left it. Offered to everyone while available.
class CFakeWorkbench : public CTestEntity, public IActivatable
{
public:
    CFakeWorkbench(IEntityWorld* world, const vect2f& pos, int workingSteps = 1000)
        : CTestEntity(world, pos, 1.0f), steps(workingSteps)
    {
        SetActivatable(this);
    }
    // The name scripts find it by.
    CFakeWorkbench(IEntityWorld* world, const vect2f& pos, int workingSteps, const std::string& name)
        : CFakeWorkbench(world, pos, workingSteps)
    {
        SetName(name);
    }

    bool CanActivate(CEntity*) override { return ++worked < steps; }
    bool GetIsActivationAvailable(CEntity*) const override { return available; }
    bool Activate() override { return !refuse; }
    void OnActivatorGone() override { ++left; }

    int steps;
    int worked = 0; // working steps done
    int left = 0;   // workers gone
    bool available = true;
    bool refuse = false;
};
