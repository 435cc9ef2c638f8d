#pragma once

#include "world/contracts/TriggerManager.h"

#include <vector>

// Records each step the world gives the triggers.
class CFakeTriggerManager : public ITriggerManager
{
public:
    void Update(int ms) override { steps.push_back(ms); }
    std::vector<int> steps;
};
