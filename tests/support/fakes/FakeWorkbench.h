#pragma once

#include "support/TestEntity.h"
#include "support/fakes/FakeActivation.h"

#include <string>

class IEntityWorld;

// Something a marine can be sent to work on: a small entity that takes
// working steps until it has had steps of them, offered to everyone while
// available (TFakeActivation).
class CFakeWorkbench : public TFakeActivation<CTestEntity>
{
public:
    CFakeWorkbench(IEntityWorld* world, const vect2f& pos, int workingSteps = 1000)
        : TFakeActivation<CTestEntity>(world, pos, 1.0f)
    {
        steps = workingSteps;
    }
    // The name scripts find it by.
    CFakeWorkbench(IEntityWorld* world, const vect2f& pos, int workingSteps, const std::string& name)
        : CFakeWorkbench(world, pos, workingSteps)
    {
        SetName(name);
    }
};
