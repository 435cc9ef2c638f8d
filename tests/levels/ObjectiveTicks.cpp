#include "ObjectiveTicks.h"

#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "ui/UIElement.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace
{
// How long a line may take to tick once its words are done: the scripts
// look at the world once a second, and a point's capture posts its event a
// moment after the marines' hold runs out.
constexpr int kTickGraceMs = 5000;
} // namespace

std::vector<SObjectiveLineSeen> ObjectiveLinesOf(CGameWorld& world)
{
    std::vector<SObjectiveLineSeen> lines;
    CUIParent* hud = HudLinkOf(world).GetRoot();
    CUIElement* element = hud ? hud->GetChild("Objectives") : nullptr;
    CUIObjectivesList* list =
        element && !hud->IsPlaceholder(element) ? element->ToCUIObjectivesList() : nullptr;
    if (!list)
        return lines;
    for (CUIElement* child : list->GetChildren())
        if (const CUIObjectiveLine* line = child->ToCUIObjectiveLine())
            lines.push_back({line->GetText(), line->IsCompleted()});
    return lines;
}

bool IsOptionalLine(const std::string& text)
{
    return text.rfind("Optional", 0) == 0;
}

CObjectiveTicks::CObjectiveTicks(CGameWorld& world, const CScriptedPlayer& player,
                                 std::vector<SObjectiveWatch> watches)
    : m_world(world), m_player(player)
{
    for (SObjectiveWatch& watch : watches)
        m_watched.push_back({std::move(watch)});
}

void CObjectiveTicks::Look()
{
    std::vector<SObjectiveLineSeen> lines = ObjectiveLinesOf(m_world);
    const int now = static_cast<int>(m_player.GetSteps() * m_player.GetStepMs());
    // With KRELVANE_PLAN_TRACE set, each line as it appears, changes or ticks.
    if (PlanTraced())
        for (const SObjectiveLineSeen& line : lines)
            if (std::none_of(m_lines.begin(), m_lines.end(),
                             [&](const SObjectiveLineSeen& last)
                             { return last.text == line.text && last.ticked == line.ticked; }))
                std::printf("objective at %.1f s: [%c] %s\n", now / 1000.0, line.ticked ? 'x' : ' ',
                            line.text.c_str());
    m_lines = std::move(lines);
    for (Watched& watched : m_watched)
    {
        if (watched.doneAt < 0 && watched.watch.done(m_player))
            watched.doneAt = now;
        const SObjectiveLineSeen* line = nullptr;
        for (const SObjectiveLineSeen& each : m_lines)
            if (each.text.find(watched.watch.words) != std::string::npos)
                line = &each;
        if (watched.reported)
            continue;
        // A line that ticked once its words were done has done its part,
        // whatever the level's end makes of it later (a lost level fails
        // every line).
        if (line && line->ticked && watched.doneAt >= 0)
            watched.reported = true;
        else if (line && line->ticked && watched.doneAt < 0)
        {
            m_faults.push_back("\"" + line->text + "\" ticked at " + std::to_string(now / 1000) +
                               " s before its words were done");
            watched.reported = true;
        }
        else if (watched.doneAt >= 0 && now - watched.doneAt > kTickGraceMs && !(line && line->ticked))
        {
            m_faults.push_back("\"" + watched.watch.words + "\" was done at " +
                               std::to_string(watched.doneAt / 1000) + " s and " +
                               (line ? "never ticked" : "is not in the list"));
            watched.reported = true;
        }
    }
}
