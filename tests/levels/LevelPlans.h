#pragma once

#include <functional>
#include <memory>
#include <string>

class CScriptedPlayer;

// A level's own way to be won. The plain tactic of the scripted player
// (take the nearest nest, guard the held point) wins a skirmish; a lesson
// or a mission asks for more (a grenade thrown, a turret built, a relay
// reached), so its plan is played in place of that tactic. A plan acts only
// through the player's hands, as a person at the keyboard would.
class CLevelPlan
{
public:
    virtual ~CLevelPlan() = default;
    // One decision, taken every few seconds of play; the player steps the
    // world between turns.
    virtual void Turn(CScriptedPlayer& player) = 0;
};

using LevelPlanMaker = std::function<std::unique_ptr<CLevelPlan>()>;

// Registers the plan for a level, named as its script's path under
// levels/ ("tutorials/tutorial_basics.lua"); used from a static in the
// plan's own file. Returns true so it can initialise that static.
bool RegisterLevelPlan(const std::string& level, LevelPlanMaker maker);

// A fresh plan for the level, or null when it has none (the plain tactic
// plays it).
std::unique_ptr<CLevelPlan> MakeLevelPlan(const std::string& level);

// A plan from a function called every turn, for plans that keep no state
// of their own beyond what they capture.
std::unique_ptr<CLevelPlan> PlanOf(std::function<void(CScriptedPlayer&)> turn);
