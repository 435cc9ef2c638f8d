/*
 * Judges a played level's objective lines against registered checks, which say from the world
 * whether a line's words are done. RegisterObjectiveChecks fills a map keyed by level path, and
 * For copies one level's checks out of it into a new watch. Look, called through play, compares
 * each check with the status the objective manager holds and records times in simulation
 * milliseconds. Faults turns those records into sentences and reads the manager once more, so the
 * world must still be alive then.
 */
#include "ObjectiveWatch.h"

#include "mission/ObjectiveManager.h"
#include "support/HeadlessWorld.h"
#include "support/ScriptedPlayer.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"
#include "world/level/GameWorld.h"

#include <algorithm>
#include <map>
#include <utility>

namespace
{
// How long a level script may take to see that words are done: the slowest
// of its checks runs once a second, and a point's capture is posted at once.
constexpr int kTickGraceMs = 3000;

// Built on first use: the checks register from statics of other files.
std::map<std::string, std::vector<ObjectiveCheck>>& Checks()
{
    static std::map<std::string, std::vector<ObjectiveCheck>> checks;
    return checks;
}

const CObjectiveManager* ObjectivesOf(CGameWorld& world)
{
    return dynamic_cast<const CObjectiveManager*>(world.GetServices().Find<IObjectiveManager>());
}

// Null both without a manager and for an id not in its list; Look takes either as a line not yet
// ticked.
const CObjectiveManager::Objective* FindObjective(CGameWorld& world, const std::string& id)
{
    const CObjectiveManager* objectives = ObjectivesOf(world);
    if (!objectives)
        return nullptr;
    for (const CObjectiveManager::Objective& objective : objectives->GetObjectives())
        if (objective.m_id == id)
            return &objective;
    return nullptr;
}
} // namespace

bool RegisterObjectiveChecks(const std::string& level, std::vector<ObjectiveCheck> checks)
{
    // A second registration for the same level replaces the first.
    Checks()[level] = std::move(checks);
    return true;
}

CObjectiveWatch::CObjectiveWatch(CGameWorld& world, CScriptedPlayer& player,
                                 std::vector<ObjectiveCheck> checks)
    : m_world(world), m_player(player)
{
    for (ObjectiveCheck& check : checks)
        m_watched.push_back({std::move(check)});
}

std::unique_ptr<CObjectiveWatch> CObjectiveWatch::For(const std::string& level, CGameWorld& world,
                                                      CScriptedPlayer& player)
{
    const auto it = Checks().find(level);
    // The watch gets its own copy of the checks, so the same level can be watched again.
    return it == Checks().end() ? nullptr : std::make_unique<CObjectiveWatch>(world, player, it->second);
}

void CObjectiveWatch::Look()
{
    const int now = EntitiesOf(m_world).GetSimTime();
    for (Watched& watched : m_watched)
    {
        // A ticked line is settled: its record stays as it was at the tick, whatever its check
        // says later.
        if (watched.tickedAt >= 0)
            continue;
        const CObjectiveManager::Objective* objective = FindObjective(m_world, watched.check.id);
        const bool done = watched.check.done(m_player);
        if (objective && objective->m_status == OBJ_COMPLETE)
        {
            watched.tickedAt = now;
            watched.doneWhenTicked = done;
            continue;
        }
        if (!done)
        {
            // Words that come undone end the stretch, but longestOpenMs keeps the longest one so
            // far.
            watched.doneSince = -1;
            continue;
        }
        if (watched.doneSince < 0)
            watched.doneSince = now;
        // A line not in the list counts as open too. Words first seen done at 10000 with the line
        // still open at 13000 give 3000, which Faults lets pass; at 13016 they give 3016, a fault.
        watched.longestOpenMs = std::max(watched.longestOpenMs, now - watched.doneSince);
    }
}

std::vector<std::string> CObjectiveWatch::Faults(bool won) const
{
    std::vector<std::string> faults;
    for (const Watched& watched : m_watched)
    {
        const std::string& id = watched.check.id;
        if (watched.tickedAt >= 0 && !watched.doneWhenTicked)
            faults.push_back("\"" + id + "\" ticked at " + std::to_string(watched.tickedAt) +
                             " ms before its words were done");
        if (watched.longestOpenMs > kTickGraceMs)
            faults.push_back("\"" + id + "\" stayed open " + std::to_string(watched.longestOpenMs) +
                             " ms after its words were done");
        if (won && !FindObjective(m_world, id))
            faults.push_back("won without \"" + id + "\" ever shown");
    }
    // A line whose words begin "Optional" asks for something the level is
    // won without.
    const CObjectiveManager* objectives = ObjectivesOf(m_world);
    // This covers the objectives without a registered check as well; hidden ones are passed over.
    if (won && objectives)
        for (const CObjectiveManager::Objective& objective : objectives->GetObjectives())
            if (objective.m_status != OBJ_COMPLETE && objective.m_status != OBJ_HIDDEN &&
                objective.m_text.rfind("Optional", 0) != 0)
                faults.push_back("won with \"" + objective.m_text + "\" not ticked");
    return faults;
}
