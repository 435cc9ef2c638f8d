#pragma once

#include "support/TestEntity.h"
#include "world/contracts/DefTower.h"

#include <string>
#include <vector>

// A defence tower that logs what it was asked to do.
class CFakeDefTower : public CTestEntity, public IDefTower
{
public:
    CFakeDefTower(IEntityWorld* world, const vect2f& pos) : CTestEntity(world, pos) {}
    void ResetAnimations() override { calls.push_back("reset"); }
    bool GetIsBusy() const override { return busy; }
    std::vector<std::string> calls;
    bool busy = false;
};
