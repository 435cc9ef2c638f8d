#pragma once

#include "LevelPlans.h"

#include <string>
#include <vector>

class CGameWorld;
class CScriptedPlayer;

// One line of the objectives list as the player sees it.
struct SObjectiveLineSeen
{
    std::string text;
    bool ticked;
};

// The lines the HUD's objectives list shows now, top first; none without a HUD.
std::vector<SObjectiveLineSeen> ObjectiveLinesOf(CGameWorld& world);

// Whether the line is one the level may be won without (its words begin
// "Optional").
bool IsOptionalLine(const std::string& text);

// Follows a played level's objectives against what the plan's watches say is
// done: each watched line must tick within a few seconds of its words being
// done, and never before. Look() is called after every step while the level
// runs; the faults found so far, one sentence each.
class CObjectiveTicks
{
public:
    CObjectiveTicks(CGameWorld& world, const CScriptedPlayer& player, std::vector<SObjectiveWatch> watches);

    void Look();
    // The lines as the last Look saw them (the world is gone once the level's
    // end has reached the stack below it).
    const std::vector<SObjectiveLineSeen>& LastLines() const { return m_lines; }
    const std::vector<std::string>& Faults() const { return m_faults; }

private:
    struct Watched
    {
        SObjectiveWatch watch;
        // The game time its words were first done, or -1.
        int doneAt = -1;
        // Settled: ticked once its words were done, or found at fault.
        bool reported = false;
    };

    CGameWorld& m_world;
    const CScriptedPlayer& m_player;
    std::vector<Watched> m_watched;
    std::vector<SObjectiveLineSeen> m_lines;
    std::vector<std::string> m_faults;
};
