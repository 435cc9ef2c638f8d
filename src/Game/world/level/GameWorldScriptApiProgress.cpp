// The methods of a level script's "GameWorld" that follow the mission's
// progress: its objectives, trigger files, statistics, research, mutations,
// build points and the level's flow. Bound with the rest of the class in
// GameWorldScriptApiWorld.cpp; kept apart so that neither file runs long, and
// this one compiles without luabind. Each is a thin wrapper, as there.

#include "world/level/GameWorldScriptProgress.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "script/NotificationNames.h"
#include "script/ScriptNumbers.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/ObjectiveManager.h"
#include "world/contracts/StatManager.h"
#include "world/contracts/TriggerManager.h"
#include "world/core/StatNames.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"
#include "world/script/ScriptFileRule.h"

#include <string>

namespace ScriptProgress
{
// Floating-text kind of build-point gains and losses.
constexpr int kBuildPointText = 1;

// --- objectives --------------------------------------------------------------------------------
// The objectives are the mission's (a service); without them the calls log or
// do nothing, and no objective exists.

static void AddObjective(CGameWorld& world, const std::string& id, const std::string& text, int status,
                         const std::string& tracker, float value)
{
    IObjectiveManager* objectives = world.GetServices().Find<IObjectiveManager>();
    if (!objectives)
    {
        CLog::GetInstance().Printf("No objective list for the objective \"%s\"", id.c_str());
        return;
    }
    objectives->AddObjective(id, text, status, tracker, value);
}

void AddObjective5(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status, const std::string& tracker, float value)
{
    AddObjective(world, id, text, ParseObjectiveStatus(status), tracker, value);
}

void AddObjective4(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status, const std::string& tracker)
{
    AddObjective(world, id, text, ParseObjectiveStatus(status), tracker, 1.0f);
}

void AddObjective3(CGameWorld& world, const std::string& id, const std::string& text,
                   const std::string& status)
{
    AddObjective(world, id, text, ParseObjectiveStatus(status), std::string(), 1.0f);
}

void AddObjective2(CGameWorld& world, const std::string& id, const std::string& text)
{
    AddObjective(world, id, text, OBJ_INCOMPLETE, std::string(), 1.0f);
}

void ChangeObjectiveStatus(CGameWorld& world, const std::string& id, const std::string& status)
{
    if (IObjectiveManager* objectives = world.GetServices().Find<IObjectiveManager>())
        objectives->ChangeObjectiveStatus(id, ParseObjectiveStatus(status));
}

void ChangeObjectiveText(CGameWorld& world, const std::string& id, const std::string& text)
{
    if (IObjectiveManager* objectives = world.GetServices().Find<IObjectiveManager>())
        objectives->ChangeObjectiveText(id, text);
}

bool GetObjectiveExists(const CGameWorld& world, const std::string& id)
{
    const IObjectiveManager* objectives = world.GetServices().Find<IObjectiveManager>();
    return objectives && objectives->GetObjectiveExists(id);
}

// --- triggers ------------------------------------------------------------------------------------

// A trigger file of the data ("ROOT:" relative, as its includes are); its
// triggers join the level's. False without triggers or a readable file.
bool LoadTriggerFile(CGameWorld& world, const std::string& path)
{
    ITriggerManager* triggers = world.GetServices().Find<ITriggerManager>();
    if (!triggers)
    {
        CLog::GetInstance().Printf("No triggers for the trigger file \"%s\"", path.c_str());
        return false;
    }
    return triggers->LoadFile("ROOT:" + path);
}

// --- statistics, research, build points, flow ---------------------------------------------------

// Statistics, research and mutations go by their script names; an unknown
// name does nothing (a statistic reads 0).

float GetStat(const CGameWorld& world, const std::string& name)
{
    const int statistic = GetStatId(name);
    return statistic < kStatCount ? world.GetStat(statistic) : 0.0f;
}

void ChangeStat(CGameWorld& world, const std::string& name, float delta)
{
    const int statistic = GetStatId(name);
    if (statistic < kStatCount)
        world.ChangeStat(statistic, delta);
    else
        CLog::GetInstance().Printf("ChangeStat: \"%s\" is no statistic", name.c_str());
}

void CreateTracker(CGameWorld& world, const std::string& tracker, const std::string& statistic,
                   float threshold)
{
    const int index = GetStatId(statistic);
    if (index >= kStatCount)
    {
        CLog::GetInstance().Printf("CreateTracker: \"%s\" is no statistic for the tracker \"%s\"",
                                   statistic.c_str(), tracker.c_str());
        return;
    }
    if (IStatManager* stats = world.GetServices().Find<IStatManager>())
        stats->CreateTracker(tracker, index, threshold);
}

// Upgrade activation plays the upgrade's fanfare; research a script hands
// out is announced instead, so the engine stays muted for the change and is
// then left as the player or the loader had it.
class CMuteScope
{
public:
    CMuteScope() : m_audio(CAudioEngine::GetInstance()), m_wasMuted(m_audio.IsMuted())
    {
        m_audio.SetMuted(true);
    }
    ~CMuteScope() { m_audio.SetMuted(m_wasMuted); }
    CMuteScope(const CMuteScope&) = delete;
    CMuteScope& operator=(const CMuteScope&) = delete;

private:
    CAudioEngine& m_audio;
    bool m_wasMuted;
};

// Muted, then announced as unlocked.
static void ChangeResearch(CGameWorld& world, const std::string& upgrade,
                           void (IMarineUpgradeManager::*change)(int))
{
    IMarineUpgradeManager* upgrades = world.GetServices().Find<IMarineUpgradeManager>();
    if (!upgrades)
        return;
    const int id = upgrades->FindUpgradeByName(upgrade);
    if (id == MU_NONE)
        return;
    {
        CMuteScope mute;
        (upgrades->*change)(id);
    }
    world.GetHudLink().AddAnnouncement("UNLOCKED\n" + upgrades->GetUpgradeTitle(id));
}

void ActivateResearch(CGameWorld& world, const std::string& upgrade)
{
    ChangeResearch(world, upgrade, &IMarineUpgradeManager::ActivateUpgrade);
}

void UnlockResearch(CGameWorld& world, const std::string& upgrade)
{
    ChangeResearch(world, upgrade, &IMarineUpgradeManager::UnlockUpgrade);
}

void ActivateMutation(CGameWorld& world, const std::string& name, bool flag)
{
    if (IMutationManager* mutations = world.GetServices().Find<IMutationManager>())
        mutations->ActivateMutationByName(name, flag);
}

// The index of a script's mutation name; a typo is logged and reads as
// ZU_NONE, which no call acts on.
static int LookUpScriptMutation(const std::string& name, const char* caller)
{
    const int mutation = GetMutationId(name);
    if (mutation == ZU_NONE && name != GetMutationName(ZU_NONE))
        CLog::GetInstance().Printf("%s: \"%s\" is no mutation, ignored", caller, name.c_str());
    return mutation;
}

void DeactivateMutation(CGameWorld& world, const std::string& name, bool flag)
{
    const int mutation = LookUpScriptMutation(name, "DeactivateMutation");
    if (IMutationManager* mutations = world.GetServices().Find<IMutationManager>())
        mutations->DeactivateMutation(mutation, flag);
}

void ApplyNextMutation(CGameWorld& world, bool flag)
{
    if (IMutationManager* mutations = world.GetServices().Find<IMutationManager>())
        mutations->ApplyNextMutation(flag);
}

bool GetIsMutationActive(const CGameWorld& world, const std::string& name)
{
    const int mutation = LookUpScriptMutation(name, "GetIsMutationActive");
    const IMutationManager* mutations = world.GetServices().Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(mutation);
}

int GetBuildPoints(const CGameWorld& world)
{
    return world.GetCounters().GetBuildPoints();
}

void ChangeBuildPoints(CGameWorld& world, double number)
{
    world.GetCounters().ChangeBuildPoints(ScriptInteger(number));
}

int GetResources(const CGameWorld& world)
{
    return world.GetCounters().GetResources();
}

void FreezeAmmoRecharge(CGameWorld& world, bool frozen)
{
    world.GetCounters().FreezeAmmoRecharge(frozen);
}

// Build points with their floating text at the position. The amount is a
// script number, rounded by the scripts' integer rule.
void AwardBuildPoints(CGameWorld& world, double number, const vect2f& position)
{
    const int amount = ScriptInteger(number);
    const std::string text =
        amount > 0 ? "+" + std::to_string(amount) : "-" + std::to_string(-static_cast<long long>(amount));
    world.AddFloatingText(position, text + " BP", kBuildPointText);
    world.GetCounters().ChangeBuildPoints(amount);
}

// Posted to every subscriber at once when the name is a notification type.
void RelayEvent(CGameWorld& world, const std::string& typeName, const std::string& text,
                const vect2f& position, const std::string& text2)
{
    const NotificationType type = ParseNotificationType(typeName);
    if (type != NT_NONE)
        world.PostNotification(type, text, &position, text2);
}

void LoadAdditionalLUAFile(CGameWorld& world, const std::string& path)
{
    if (!IsScriptFileAllowed(world.GetLevelFile(), path))
    {
        CLog::GetInstance().Printf("LoadAdditionalLUAFile: \"%s\" is outside the game's data; not run",
                                   path.c_str());
        return;
    }
    world.LoadAdditionalLUAFile(path);
}

// A glide to the entity; nothing for nil.
void FocusCameraOn(CGameWorld& world, CEntity* entity)
{
    world.GetCamera().FocusOn(entity);
}
} // namespace ScriptProgress
