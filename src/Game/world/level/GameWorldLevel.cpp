#include "world/level/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/GameStateHost.h"
#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "engine/ParamMap.h"
#include "engine/ScriptBudget.h"
#include "map/VectorMap.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"
#include "script/ScriptLibraries.h"
#include "world/contracts/CampaignBuffs.h"
#include "world/contracts/CapturePoint.h"
#include "world/input/ControlGroups.h"
#include "world/arranger/EntityArranger.h"
#include "world/core/EntityFactory.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/script/LuaEventSubscriber.h"
#include "world/replay/MissionRunRecord.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/contracts/MutationManager.h"
#include "world/core/NotificationCenter.h"
#include "world/core/RoleIndex.h"
#include "world/script/ScriptEntityRequests.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/GameHud.h"
#include "world/hud/WorldHudLink.h"
#include "world/replay/WorldReplay.h"
#include "world/core/WorldServices.h"
#include "world/level/ServiceMakers.h"
#include "world/squad/WorldSquad.h"

#include <luabind/object.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Start values of a level, before its script's mission information.
constexpr int kStartTeamSize = 5;
constexpr int kStartMaxHiveLevel = 4;
constexpr float kStartMaxSpawnRate = 30.0f;

// Additional script files: each runs in a state of its own (about 150 KB and
// the registration of the whole game API), and a file may load another, or
// itself. Levels load one or two; these bounds stop a chain or a loop of
// loads long before it could exhaust the stack or the memory, and each load
// is charged to the script that asks for it.
constexpr int kMaxAdditionalScriptNesting = 4;
constexpr size_t kMaxAdditionalScripts = 32;
constexpr long long kInstructionsPerAdditionalScript = 1000000;
// How deep the loads in progress on this thread are nested.
thread_local int t_additionalScriptDepth = 0;

bool HasLuaExtension(const std::string& path)
{
    static const std::string kExtension = ".lua";
    return path.size() >= kExtension.size() &&
           path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}
} // namespace

void CGameWorld::BuildLevel(const ServicesSetUp& setUp)
{
    m_counters->SetLoadProgress(0);
    SetMouseGrab(true);
    m_missionRecord->m_gameId = CMissionRunRecord::MakeGameId();
    m_replay->SetUpSeedAndReplay();

    // Nothing the level does while it is built may be heard.
    CAudioEngine& audio = CAudioEngine::GetInstance();
    audio.SetMuted(true);

    m_counters->SetLoadProgress(1);
    ResetLevelState();
    m_counters->SetLoadProgress(2);

    // The services join the level state just reset (an emptied bus), before
    // the launch parameters and the level, which need the marine upgrades
    // and the human side.
    CServiceMakers::GetInstance().Make(*this, *m_services);
    if (setUp)
        setUp(*this, *m_services);
    IMarineUpgradeManager* upgrades = m_services->Find<IMarineUpgradeManager>();
    if (GetStateParam("LockAllUnsetUpgrades") == "Yes" && upgrades)
        upgrades->LockUnfixedUpgrades();
    GetParams().Visit(*this);

    m_skinScript->LoadDefaultSkin();
    ChooseLevelScript();
    if (HasFailed())
    {
        // The loading screen sees the flag and abandons the launch.
        audio.SetMuted(false);
        return;
    }

    // The campaign's weapon and medical pod buffs come with the squad
    // (AddMarines); the rest stand beside the marines' first point.
    if (ICampaignBuffs* buffs = m_services->Find<ICampaignBuffs>())
        buffs->ApplyCampaignBuffs();
    m_counters->SetLoadProgress(3);
    // The map reads its materials from the level's skin; its floor texture
    // and decal layers (loading stages 4 to 8) grow over the finished map.
    m_drawing->ApplyLevelSkin();
    m_counters->SetLoadProgress(9);

    // Widgets only: their text and textures reach GL at their first draw,
    // so the HUD is built here on the loading thread too.
    m_gameHud->Build();
    m_controlGroups->AssignDefaultGroups(m_squad->GetSize());
    // A berserk signal makes every current BP count as in use.
    Subscribe(m_notificationCenter.get(), NT_ALIEN_BESERK_SIGNAL);
    PostNotification(NT_BEGIN_GAME, "", nullptr, "");
    audio.SetMuted(false);
    MergePendingEntities();
    FrameHashRecorder::GetInstance().Reset();
    m_counters->SetLoadProgress(10);
}

void CGameWorld::ChooseLevelScript()
{
    const std::string gameType = GetStateParam("GameType");
    if (gameType == "Random")
    {
        std::string script = GetStateParam("DifficultyScript");
        const CConstantManager& constants = CConstantManager::GetInstance();
        if (script.empty())
            script = constants.GetString("DifficultyScript:" + GetStateParam("Difficulty"), "");
        if (script.empty())
            script = constants.GetString("DifficultyScript:0", "");
        LoadLevelScript(script);
    }
    else if (gameType == "CampaignMissionFixed")
    {
        LoadLevelScript(GetStateParam("LevelFile"));
    }
}

void CGameWorld::LoadLevelScript(const std::string& path)
{
    m_levelFile = path;
    m_missionRecord->m_seedText = m_replay->GetSeedText();
    if (!HasLuaExtension(path))
    {
        CLog::GetInstance().Printf(
            "LoadLevelScript: \"%s\" is no .lua level script; the level does not start", path.c_str());
        SetFailed(true);
        return;
    }
    // The manager says in the log which of reading or running failed.
    if (!m_levelScript->LoadScriptFile(path))
    {
        SetFailed(true);
        return;
    }

    const std::string skin =
        LuaTable::GetString(LuaTable::GetTable(m_levelScript->GetGlobals(), "Level"), "MapSkinFilename");
    if (!skin.empty())
        m_skinScript->LoadLevelSkin(skin);
    LoadMissionInfo();

    // What the map maker returns does not matter; missing, or failing, it
    // leaves no level to play.
    if (!m_levelScript->CallLevelFunction("MapGenScript"))
    {
        CLog::GetInstance().Printf("LoadLevelScript: Level.MapGenScript of \"%s\" is missing, is no function "
                                   "or raised an error; the level does not start",
                                   path.c_str());
        SetFailed(true);
        return;
    }
    if (HasFailed())
        return;
    m_gamePhase = GS_RUNNING;
    m_paused = false;
    MergePendingEntities();
    // A level without a camera object (or a script's ResetCamera) leaves the
    // camera without a scale, and every screen conversion would divide by it.
    if (!(m_camera->GetScale() > 0.0f))
    {
        const vect2f map = GetMapSize();
        m_camera->Reset(vect2f(map.x * 0.5f, map.y * 0.5f));
    }
}

void CGameWorld::LoadAdditionalLUAFile(const std::string& path)
{
    if (!HasLuaExtension(path))
        return;
    if (!FileHashChecker::GetInstance().OpenFile(path, kMaxScriptFileBytes)->data)
    {
        CLog::GetInstance().Printf("LoadAdditionalLUAFile: cannot read \"%s\"", path.c_str());
        return;
    }
    if (t_additionalScriptDepth >= kMaxAdditionalScriptNesting)
    {
        CLog::GetInstance().Printf("LoadAdditionalLUAFile: \"%s\" is loaded %d files deep; not run",
                                   path.c_str(), t_additionalScriptDepth);
        return;
    }
    if (m_additionalScripts.size() >= kMaxAdditionalScripts)
    {
        CLog::GetInstance().Printf(
            "LoadAdditionalLUAFile: %zu additional scripts run already; \"%s\" not run",
            m_additionalScripts.size(), path.c_str());
        return;
    }
    if (!CScriptBudget::ChargeRunningScript(kInstructionsPerAdditionalScript))
        return; // the asking script's budget is spent: its next instruction says so
    auto script = std::make_shared<LevelScriptManager>(this);
    script->JoinBudgetShare(m_scriptBudget);
    ++t_additionalScriptDepth;
    // Kept even when it failed: it may have subscribed or set callbacks
    // before its error, and those must live as long as its state.
    script->LoadScriptFile(path);
    --t_additionalScriptDepth;
    m_additionalScripts.push_back(std::move(script));
}

void CGameWorld::UpdateLevelScripts(int dt)
{
    if (HasFailed())
        return;
    // An error in a callback or a delayed call is one log line; the level
    // plays on (the script's other callbacks still run).
    m_levelScript->Update(dt);
    // Ended scripts leave by the last taking their place, which is looked at
    // next; the list may grow while a script runs (it can load another).
    for (size_t i = 0; i < m_additionalScripts.size();)
    {
        if (m_additionalScripts[i]->GetIsTerminated())
        {
            m_additionalScripts[i] = std::move(m_additionalScripts.back());
            m_additionalScripts.pop_back();
            continue;
        }
        // Held: the list may move while it runs.
        const std::shared_ptr<LevelScriptManager> script = m_additionalScripts[i];
        script->Update(dt);
        ++i;
    }
}

void CGameWorld::NoteScriptBudget(bool spent)
{
    constexpr uint64_t kWindowMask = (uint64_t{1} << kScriptBudgetWindow) - 1;
    m_spentScriptSteps = ((m_spentScriptSteps << 1) | (spent ? 1u : 0u)) & kWindowMask;
    const int spentSteps = __builtin_popcountll(m_spentScriptSteps);
    if (spentSteps < kSpentStepsToEnd || HasFailed())
        return;
    CLog::GetInstance().Printf(
        "The level's scripts exceeded their budget of %d instructions in %d of the last %d "
        "steps; the level ends",
        m_scriptBudget->GetStepInstructions(), spentSteps, kScriptBudgetWindow);
    // Stopped first: the end itself calls into them no more than once.
    SetFailed(true);
    GameOver(false);
}

void CGameWorld::ReportInitFailure()
{
    SetFailed(true);
    if (m_gamePhase == GS_RUNNING)
        GameOver(false);
}

bool CGameWorld::CallLevelFunctionAt(const std::string& name, const vect2f& position)
{
    return m_levelScript->CallLevelFunctionWithPos(name, position);
}

bool CGameWorld::CallLevelFunction(const std::string& name)
{
    return m_levelScript->CallLevelFunction(name);
}

void CGameWorld::LoadMissionInfo()
{
    const luabind::object level = LuaTable::GetTable(m_levelScript->GetGlobals(), "Level");
    // The mutation and marine upgrade managers read their own tables.
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->ConfigureFromLevel(LuaTable::GetField(level, "Mutations"));
    if (IMarineUpgradeManager* upgrades = m_services->Find<IMarineUpgradeManager>())
        upgrades->LoadFromLua(LuaTable::GetField(level, "MarineUpgrades"));
    LuaTableToStringMap(m_levelParams, LuaTable::GetTable(level, "Parameters"));
    LuaTableToStringMap(m_levelRules, LuaTable::GetTable(level, "Rules"));

    m_startingTeamSizeBase = m_levelParams.GetInt("MarineCount", kStartTeamSize);
    // The same bound as a script's AddMarines: a level's parameters are as
    // much a download as its script.
    if (m_startingTeamSizeBase > kMaxScriptCount)
    {
        CLog::GetInstance().Printf("MarineCount: %d marines are more than a squad; %d land",
                                   m_startingTeamSizeBase, kMaxScriptCount);
        m_startingTeamSizeBase = kMaxScriptCount;
    }
    m_maxHiveLevel = m_levelParams.GetInt("MaxHiveLevel", kStartMaxHiveLevel);
    m_maxSpawnRate = m_levelParams.GetFloat("MaxSpawnRate", kStartMaxSpawnRate);
    const int start = m_levelParams.GetInt(
        "StartBuildPoints",
        CConstantManager::GetInstance().GetInt("StartBuildPoints", CWorldCounters::kStartBuildPoints));
    const float multiplier = m_levelParams.GetFloat("StartBPMultiplier", 1.0f);
    const double points = std::floor(static_cast<double>(start) * multiplier + 0.5);
    m_counters->SetStartBuildPoints(points);
}

void CGameWorld::SetSpawnRate(float rate)
{
    m_maxSpawnRate = rate;
    for (CEntity* entity : m_roles->GetEntities(ER_CAPTURE_POINT))
        if (ICapturePoint* point = AsCapturePoint(entity))
            point->ClearSpawnAmount();
}

void CGameWorld::ResetLevelState()
{
    m_notificationCenter->Clear();
    m_debugMode = GetApplication() && GetApplication()->HasOption("debug");
    m_levelFile.clear();
    m_maxHiveLevel = kStartMaxHiveLevel;
    m_counters->Reset();
    m_hudLink->ClearTooltip();
    m_startingTeamSizeBase = kStartTeamSize;
    // Numbering carries on: a handle kept from before finds nothing.
    m_handleTable.Clear();
}

// --- the level script's host ---------------------------------------------------------------

void CGameWorld::SubscribeToNotification(LuaNotificationDelegate& delegate, int type)
{
    if (type <= NT_NONE || type > NT_ALIEN_HIVE_KILLED)
        return;
    CLuaEventSubscriber* subscriber = nullptr;
    for (const auto& existing : m_scriptSubscribers)
        if (existing->GetDelegate() == &delegate)
            subscriber = existing.get();
    if (!subscriber)
    {
        m_scriptSubscribers.push_back(std::make_unique<CLuaEventSubscriber>(delegate));
        subscriber = m_scriptSubscribers.back().get();
    }
    subscriber->Subscribe(m_notificationCenter.get(), static_cast<NotificationType>(type));
}

void CGameWorld::UnsubscribeFromNotifications(LuaNotificationDelegate& delegate)
{
    // The subscriber leaves the bus in its destructor; a post under way skips
    // it from then on.
    m_scriptSubscribers.erase(std::remove_if(m_scriptSubscribers.begin(), m_scriptSubscribers.end(),
                                             [&](const auto& s) { return s->GetDelegate() == &delegate; }),
                              m_scriptSubscribers.end());
}

int CGameWorld::GetStartingTeamSize() const
{
    int size = m_startingTeamSizeBase;
    for (const char* buff : {"CampaignBuff:BUFF_EXTRAMARINE1", "CampaignBuff:BUFF_EXTRAMARINE2"})
        if (GetParams().GetParam(buff) == "Yes")
            ++size;
    return size;
}

void CGameWorld::OnNotification(NotificationType type, const std::string&, const vect2f*, const std::string&)
{
    if (type == NT_ALIEN_BESERK_SIGNAL)
        m_counters->MarkBuildPointsInUse();
}
