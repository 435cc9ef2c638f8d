#pragma once

#include "world/contracts/MissionRules.h"

#include <vector>

// Records each scoreboard the world hands the mission's end over to.
class CFakeMissionRules : public IMissionRules
{
public:
    void ShowScoreboard(bool won) override { scoreboards.push_back(won); }
    std::vector<bool> scoreboards;
};
