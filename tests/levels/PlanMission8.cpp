#include "LevelPlans.h"
#include "support/ScriptedPlayer.h"

#include <memory>

namespace
{
// The hatchery is a string of nests: the plain tactic (a guard on the held
// point, the rest shoot down the nearest hive and stand on its point) takes
// the side caverns first because they lie nearest the shelf, and the heart,
// furthest in, last.
const bool registered = RegisterLevelPlan(
    "missions/mission8.lua", [] { return PlanOf([](CScriptedPlayer& player) { player.PlayTurn(); }); });
} // namespace
