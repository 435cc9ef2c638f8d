// The procedures on the mission's numbers: statistics and trackers, build
// points, mutations, research, the spawn rate, ammunition and the end of
// the game.

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "mission/ScriptProcedures.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/StatNames.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/MissionHost.h"

#include <tinyxml.h>

namespace
{
// Looks up a level service and logs its absence under the trigger's id. The result may be null,
// and the callers here then skip their work but still report true, so a level without the service
// does not hold the trigger up.
template <class Service> Service* ServiceOf(const CTrigger& trigger, const char* what)
{
    Service* service = trigger.GetWorld().GetEntityWorld().GetServices().Find<Service>();
    if (!service)
        CLog::GetInstance().Printf("Trigger \"%s\": the level has no %s", trigger.GetId().c_str(), what);
    return service;
}

// Turns the statistic's name into its id at load. A missing or empty name leaves statType at the
// value the caller gave it.
void ReadStatType(const TiXmlElement* element, int& statType)
{
    std::string name;
    ReadProcText(element, "statType", name);
    if (!name.empty())
        statType = GetStatId(name);
}

// Accepts a null text, which is what Attribute returns for a missing attribute, and answers false
// for it. The comparison is case-sensitive, so "True" does not match "true".
bool IsExactly(const char* text, const char* word)
{
    return text && std::string(text) == word;
}
} // namespace

// --- build points and statistics -----------------------------------------------------------------

void CSProcChangeBP::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcInt(element, "amount", m_amount);
}

std::string CSProcChangeBP::Execute(int)
{
    m_trigger.GetWorld().ChangeBuildPoints(m_amount);
    return ProcResult(true);
}

void CSProcChangeStat::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "stat", m_stat);
    ReadProcInt(element, "amount", m_amount);
}

std::string CSProcChangeStat::Execute(int)
{
    // The name is turned into an id on each execution, whereas the tracker and threshold
    // procedures do this once at load through ReadStatType.
    if (IStatManager* stats = ServiceOf<IStatManager>(m_trigger, "statistics"))
        stats->ChangeStat(GetStatId(m_stat), static_cast<float>(m_amount));
    return ProcResult(true);
}

void CSProcCreateTracker::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "name", m_name);
    ReadStatType(element, m_statType);
    ReadProcFloat(element, "threshold", m_threshold);
}

std::string CSProcCreateTracker::Execute(int)
{
    // The tracker is registered under m_name. A CSProcStatTracker must carry the same name to ask
    // about it.
    if (IStatManager* stats = ServiceOf<IStatManager>(m_trigger, "statistics"))
        stats->CreateTracker(m_name, m_statType, m_threshold);
    return ProcResult(true);
}

void CSProcStatThreshold::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadStatType(element, m_statType);
    ReadProcFloat(element, "threshold", m_threshold);
}

// Latches: once the statistic has been seen at or above the threshold, it is not read again. With
// a threshold of 10, a reading of 12 followed by a drop to 8 still answers true.
std::string CSProcStatThreshold::Execute(int)
{
    if (!m_reached)
    {
        // Without statistics every statistic reads 0, as the world has it.
        const IStatManager* stats = m_trigger.GetWorld().GetEntityWorld().GetServices().Find<IStatManager>();
        // The service is looked up directly, not through ServiceOf, so a level without statistics
        // does not write a log line at each evaluation. Since the value is then 0, a threshold of
        // 0 or less holds at once and a positive one does not.
        const float value = stats ? stats->GetStat(m_statType) : 0.0f;
        m_reached = value >= m_threshold;
    }
    return ProcResult(m_reached);
}

void CSProcStatTracker::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "name", m_name);
}

std::string CSProcStatTracker::Execute(int)
{
    if (!m_reached)
    {
        const IStatManager* stats = m_trigger.GetWorld().GetEntityWorld().GetServices().Find<IStatManager>();
        // Without statistics the tracker counts as not reached, and the question is asked again on
        // the next call. Once true, the answer is kept and the manager is no longer consulted.
        m_reached = stats && stats->IsTrackerReached(m_name);
    }
    return ProcResult(m_reached);
}

// --- mutations and research ---------------------------------------------------------------------------

void CSProcChangeUpgrade::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    for (const TiXmlElement* upgrade = element->FirstChildElement("upgrade"); upgrade;
         upgrade = upgrade->NextSiblingElement("upgrade"))
    {
        const char* name = upgrade->Attribute("name");
        if (!name)
            continue;
        const char* status = upgrade->GetText();
        // The status is the element's text and may be empty, in which case the empty string is
        // what Execute hands on. An upgrade without a name was skipped above, as there would be
        // nothing to address.
        m_upgrades.push_back({name, status ? status : "", IsExactly(upgrade->Attribute("notify"), "true")});
    }
}

std::string CSProcChangeUpgrade::Execute(int)
{
    IMutationManager* mutations = ServiceOf<IMutationManager>(m_trigger, "mutations");
    if (!mutations)
        return ProcResult(true);
    for (const Entry& entry : m_upgrades)
    {
        // Both conditions are needed for the activation call. An "active" entry without
        // notify="true" takes the plain status route, as does every other status whether or not it
        // asks to notify.
        if (entry.status == "active" && entry.notify)
            mutations->ActivateMutationByName(entry.name, false);
        else
            mutations->SetMutationStatus(entry.name, entry.status);
    }
    return ProcResult(true);
}

std::string CSProcMutation::Execute(int)
{
    return ProcResult(true);
}

void CSProcUnlockResearch::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    for (const TiXmlElement* upgrade = element->FirstChildElement("upgrade"); upgrade;
         upgrade = upgrade->NextSiblingElement("upgrade"))
    {
        const char* name = upgrade->Attribute("name");
        if (!name)
            continue;
        // Both flags default to false: a missing attribute, or any value other than "true", leaves
        // them off. Without activate the upgrade is unlocked but not activated.
        m_upgrades.push_back({name, IsExactly(upgrade->Attribute("activate"), "true"),
                              IsExactly(upgrade->Attribute("announce"), "true")});
    }
}

std::string CSProcUnlockResearch::Execute(int)
{
    IMarineUpgradeManager* upgrades = ServiceOf<IMarineUpgradeManager>(m_trigger, "marine upgrades");
    if (!upgrades)
        return ProcResult(true);
    CAudioEngine& audio = CAudioEngine::GetInstance();
    for (const Entry& entry : m_upgrades)
    {
        const int upgrade = upgrades->FindUpgradeByName(entry.name);
        // A name the manager does not know is passed over without a log line, and the rest of the
        // list is still handled.
        if (upgrade == MU_NONE)
            continue;
        // The announcement below says it; the upgrade's own fanfare would
        // talk over it. A mute already on (the player's) stays on.
        const bool wasMuted = audio.IsMuted();
        audio.SetMuted(true);
        if (entry.activate)
            upgrades->ActivateUpgrade(upgrade);
        else
            upgrades->UnlockUpgrade(upgrade);
        // This has to happen before the next entry is handled. Otherwise the next pass would read
        // the mute set here as one that was already on, and would leave the sound off at the end.
        audio.SetMuted(wasMuted);
        m_trigger.GetWorld().GetHudLink().AddAnnouncement("UNLOCKED\n" + upgrades->GetUpgradeTitle(upgrade));
    }
    return ProcResult(true);
}

// --- the level's flow -------------------------------------------------------------------------------------

void CSProcSetSpawnRate::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcFloat(element, "rate", m_rate);
}

std::string CSProcSetSpawnRate::Execute(int)
{
    m_trigger.GetWorld().SetSpawnRate(m_rate);
    return ProcResult(true);
}

void CSProcFreezeAmmoRecharge::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcFlag(element, "freeze", m_freeze);
}

std::string CSProcFreezeAmmoRecharge::Execute(int)
{
    // The flag is passed through as read, so one procedure with freeze="true" can stop the
    // recharge and another with "false" can let it go on.
    m_trigger.GetWorld().GetCounters().FreezeAmmoRecharge(m_freeze);
    return ProcResult(true);
}

void CSProcGameOver::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    std::string type;
    ReadProcText(element, "type", type);
    // Only the exact word "win" counts as a victory. A missing type, or any other text, makes it a
    // defeat, whatever m_win held before.
    m_win = type == "win";
}

std::string CSProcGameOver::Execute(int)
{
    m_trigger.GetWorld().GameOver(m_win);
    return ProcResult(true);
}
