// What level scripts change of the level's rules: parameters and rules,
// messages to the front end, statistics, research, mutations, build points,
// relayed events and the end of the game.

#include "world/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "script/NotificationNames.h"
#include "world/CapturePoint.h"
#include "world/Entity.h"
#include "world/MarineUpgradeManager.h"
#include "world/MutationManager.h"
#include "world/NotificationCenter.h"
#include "world/RoleIndex.h"
#include "world/StatManager.h"
#include "world/StatNames.h"
#include "world/WorldCounters.h"
#include "world/WorldServices.h"
#include "world/WorldHudLink.h"

#include <string>

namespace
{
// Floating-text kind of build-point gains and losses.
constexpr int kBuildPointText = 1;

// Upgrade activation plays the upgrade's fanfare; research a script hands
// out is announced instead, so the engine stays muted for the change and is
// then left as the player or the loader had it.
class CMuteScope
{
public:
    // Remembers the state found, not just "on", so an engine that was already muted stays muted
    // afterwards. Nested scopes work for the same reason: the inner one finds the engine muted and
    // leaves it so.
    CMuteScope() : m_audio(CAudioEngine::GetInstance()), m_wasMuted(m_audio.IsMuted())
    {
        m_audio.SetMuted(true);
    }
    ~CMuteScope() { m_audio.SetMuted(m_wasMuted); }
    // A copy would restore the mute state a second time, at a moment nobody chose.
    CMuteScope(const CMuteScope&) = delete;
    CMuteScope& operator=(const CMuteScope&) = delete;

private:
    // Must stay declared before m_wasMuted. Members are initialised in this order, and the
    // constructor reads the old state through m_audio.
    CAudioEngine& m_audio;
    bool m_wasMuted;
};
} // namespace

void CGameWorld::SetSpawnRate(float rate)
{
    m_maxSpawnRate = rate;
    for (CEntity* entity : m_roles->GetEntities(ER_CAPTURE_POINT))
        if (ICapturePoint* point = AsCapturePoint(entity))
            point->ClearSpawnAmount();
}

void CGameWorld::SetLevelParam(const std::string& name, const std::string& value)
{
    m_levelParams.SetString(name, value);
}

// Stored as the text "true" or "false", which GetLevelRule reads back as a bool. Switching a rule
// off writes "false" and does not remove the entry.
void CGameWorld::SetLevelRule(const std::string& name, bool on)
{
    m_levelRules.SetString(name, on ? "true" : "false");
}

// An id of kStatCount or above stands for an unknown name. It reads as 0 without a log line, so a
// misspelt name looks like a statistic nobody has raised; ChangeStatByName does log it.
float CGameWorld::GetStatByName(const std::string& name) const
{
    const int statistic = GetStatId(name);
    return statistic < kStatCount ? GetStat(statistic) : 0.0f;
}

void CGameWorld::ChangeStatByName(const std::string& name, float delta)
{
    const int statistic = GetStatId(name);
    if (statistic < kStatCount)
        ChangeStat(statistic, delta);
    else
        CLog::GetInstance().Printf("ChangeStat: \"%s\" is no statistic", name.c_str());
}

// The name is checked before the manager is looked up, so a wrong statistic is logged even in a
// world without a statistics manager.
void CGameWorld::CreateTracker(const std::string& tracker, const std::string& statistic, float threshold)
{
    const int index = GetStatId(statistic);
    if (index >= kStatCount)
    {
        CLog::GetInstance().Printf("CreateTracker: \"%s\" is no statistic for the tracker \"%s\"",
                                   statistic.c_str(), tracker.c_str());
        return;
    }
    if (IStatManager* stats = m_services->Find<IStatManager>())
        stats->CreateTracker(tracker, index, threshold);
}

void CGameWorld::ActivateResearch(const std::string& upgrade)
{
    ChangeResearch(upgrade, &IMarineUpgradeManager::ActivateUpgrade);
}

void CGameWorld::UnlockResearch(const std::string& upgrade)
{
    ChangeResearch(upgrade, &IMarineUpgradeManager::UnlockUpgrade);
}

// Shared path of ActivateResearch and UnlockResearch, which differ only in the manager method they
// pass in. A missing manager or an unknown upgrade name ends the call with no change and no
// announcement.
void CGameWorld::ChangeResearch(const std::string& upgrade, void (IMarineUpgradeManager::*change)(int))
{
    IMarineUpgradeManager* upgrades = m_services->Find<IMarineUpgradeManager>();
    if (!upgrades)
        return;
    const int id = upgrades->FindUpgradeByName(upgrade);
    if (id == MU_NONE)
        return;
    {
        // The inner block ends the mute right after the change, so the announcement below is made
        // with the engine back in its earlier state.
        CMuteScope mute;
        (upgrades->*change)(id);
    }
    m_hudLink->AddAnnouncement("UNLOCKED\n" + upgrades->GetUpgradeTitle(id));
}

void CGameWorld::ActivateMutation(const std::string& name, bool flag)
{
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->ActivateMutationByName(name, flag);
}

// The name is turned into an id here, whereas ActivateMutation leaves that to the manager.
void CGameWorld::DeactivateMutation(const std::string& name, bool flag)
{
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->DeactivateMutation(GetMutationId(name), flag);
}

void CGameWorld::ApplyNextMutation(bool flag)
{
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->ApplyNextMutation(flag);
}

// False also when there is no mutation manager, so scripts may ask at any time.
bool CGameWorld::GetIsMutationActive(const std::string& name) const
{
    const IMutationManager* mutations = m_services->Find<IMutationManager>();
    return mutations && mutations->IsMutationActive(GetMutationId(name));
}

void CGameWorld::AwardBuildPoints(int amount, const vect2f& position)
{
    // The sign is written by hand and the size follows: 25 shows as "+25 BP" and -3 as "-3 BP".
    // Widening to long long before negating matters for the lowest int, whose positive value does
    // not fit in an int.
    const std::string text =
        amount > 0 ? "+" + std::to_string(amount) : "-" + std::to_string(-static_cast<long long>(amount));
    AddFloatingText(position, text + " BP", kBuildPointText);
    // Takes the signed amount, so the same call pays out and deducts.
    m_counters->ChangeBuildPoints(amount);
}

// Lets a script post a notification by type name. A name that parses to NT_NONE posts nothing and
// returns false, so the caller can notice the mistake.
bool CGameWorld::RelayEvent(const std::string& typeName, const std::string& text, const vect2f& position,
                            const std::string& text2)
{
    const NotificationType type = ParseNotificationType(typeName);
    if (type == NT_NONE)
        return false;
    PostNotification(type, text, &position, text2);
    return true;
}
