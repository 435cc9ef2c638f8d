#pragma once

#include "world/core/GamePhase.h"

#include <string>
#include <vector>

class CEntity;
class CGameWorld;
class CParamMap;
class CWorldCamera;
class CWorldCounters;
class CWorldHudLink;
class IEntityWorld;
class LevelScriptManager;

// What the mission's end and its mutations need of the world beyond what
// its entities see: the launch parameters, the level script, the HUD's
// announcements, the statistics it sets, the build points, the entities'
// mutation hooks, the state below the world, and the world's own side of an
// outcome. CGameWorld implements it under the same names. Main thread.
class IMissionHost
{
public:
    virtual IEntityWorld& GetEntityWorld() = 0;
    // The parameters the level was launched with ("MissionName",
    // "Leaderboard", "CampaignBuff:..."); scripts may change them.
    virtual const CParamMap& GetLaunchParams() const = 0;
    virtual LevelScriptManager& GetLevelScriptManager() = 0;
    virtual CWorldHudLink& GetHudLink() = 0;
    virtual GameState GetGamePhase() const = 0;
    // Without a statistics manager nothing is recorded.
    virtual void SetStat(int statistic, float value) = 0;
    // The build points on the HUD counter; a negative delta spends.
    virtual void ChangeBuildPoints(int delta) = 0;
    // Every entity, merged or still pending, learns that the mutation came
    // into force or left it.
    virtual void NotifyMutationActivated(int mutation) = 0;
    virtual void NotifyMutationDeactivated(int mutation) = 0;
    // The merged entities, in update order (the smart choice's sampling).
    virtual const std::vector<CEntity*>& GetEntities() const = 0;
    // The entities added since the last merge, in the order they came.
    virtual const std::vector<CEntity*>& GetPendingEntities() const = 0;
    // How many entities are a T (or of a class derived from it), merged or
    // still pending: what one of a kind a level may have, whoever placed it.
    template <class T> int CountEntitiesOfType() const
    {
        int count = 0;
        for (const std::vector<CEntity*>* list : {&GetEntities(), &GetPendingEntities()})
            for (CEntity* entity : *list)
                if (dynamic_cast<T*>(entity))
                    ++count;
        return count;
    }
    // Runs one more Lua file of the level in a script state of its own (the
    // hunters' script of a mutation); logged when it cannot be read.
    virtual void LoadAdditionalLUAFile(const std::string& path) = 0;
    // To the state below the world on the stack; logged when there is none.
    virtual void SendMessageUp(const CParamMap& message) = 0;
    // The world's side of the end: the phase becomes won or lost, the start
    // report goes out first if it is still due, then the outcome's report.
    virtual void RecordOutcome(bool won) = 0;
    // The whole end as the level scripts and triggers ask for it: the
    // mission's end when there is one; nothing once the game is over.
    virtual void GameOver(bool won) = 0;
    // A new maximum alien spawn rate; running spawn orders stop.
    virtual void SetSpawnRate(float rate) = 0;
    // The AP and BP counters (and the freeze of ammunition regeneration).
    virtual CWorldCounters& GetCounters() = 0;
    // Where world points lie on the screen and where the pointer is.
    virtual const CWorldCamera& GetCamera() const = 0;

protected:
    ~IMissionHost() = default;
};

// The world as the mission's host, for the mission's service maker, which
// knows the world only by name.
IMissionHost& GetMissionHost(CGameWorld& world);
