#include "world/level/GameWorld.h"

#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/Log.h"
#include "engine/Mutex.h"
#include "engine/Thread.h"
#include "map/VectorMap.h"
#include "online/Profile.h"
#include "render/DecalLayer.h"
#include "render/DecalPlacementSite.h"
#include "render/LightMap.h"
#include "render/TextureCache.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"
#include "world/input/ControlGroups.h"
#include "world/core/DebugPositionTrace.h"
#include "world/arranger/EntityArranger.h"
#include "world/script/LuaEventSubscriber.h"
#include "online/EventReporter.h"
#include "world/contracts/MissionEnd.h"
#include "world/replay/MissionRunRecord.h"
#include "world/contracts/MutationManager.h"
#include "world/core/NotificationCenter.h"
#include "world/core/RoleIndex.h"
#include "world/core/WorldServices.h"
#include "world/hud/GameHud.h"
#include "world/input/GameWorldInput.h"
#include "world/arranger/LevelObjectLoader.h"
#include "world/replay/ReplayReader.h"
#include "world/replay/ReplayWriter.h"
#include "world/core/EntityMover.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/replay/WorldReplay.h"
#include "world/squad/WorldSquad.h"

CGameWorld::~CGameWorld()
{
    ReportLeavingMission();
    Shutdown();
    m_replay->Close();
    m_mover.reset();
    m_workers.reset();

    // The scripts go before the bus: each of their subscriptions leaves it as
    // it is destroyed, through the subscribers kept here.
    m_additionalScripts.clear();
    m_levelScript.reset();
    m_scriptSubscribers.clear();
    m_missionRecord.reset();
    // The HUD's widgets, and the input that drives them, go once nothing of
    // the level can reach them any more; the HUD gives the managers that
    // hold its widgets an empty tree as it goes.
    m_gameHud.reset();
    m_playerInput.reset();
    // Last: the entities, scripts and HUD that used the services are gone.
    m_services.reset();
}

void CGameWorld::ReportLeavingMission()
{
    if (m_gamePhase != GS_RUNNING)
        return;
    // A game left before its start was reported still counts as started.
    if (m_startReportCountdown > 0)
        ReportMissionEvent(MET_START);
    ReportMissionEvent(MET_END);
    if (IMissionEnd* end = m_services->Find<IMissionEnd>())
        end->SendResultMessage();
}

void CGameWorld::RecordOutcome(bool won)
{
    m_gamePhase = won ? GS_WON : GS_LOST;
    if (m_startReportCountdown != 0)
    {
        ReportMissionEvent(MET_START);
        m_startReportCountdown = 0;
    }
    ReportMissionEvent(won ? MET_WON : MET_LOST);
}

std::string CGameWorld::GetReportFlags() const
{
    std::string flags;
    const auto add = [&flags](const char* flag)
    {
        if (!flags.empty())
            flags += ",";
        flags += flag;
    };
    if (GetParams().HasParam("MissionName"))
        add("Campaign");
    if (GetApplication() && IsDebug())
        add("Debug");
    if (GetParams().HasParam("Custom"))
        add("Custom");
    return flags;
}

void CGameWorld::SendMessageUp(const CParamMap& message)
{
    IGameStateHost* host = GetApplication();
    if (!host)
    {
        CLog::GetInstance().Printf("SendMessageUp: the world has no state below it to send to");
        return;
    }
    // The state below the world itself, not below whatever is current: the
    // world also sends while it is being taken apart. Off the stack already
    // (popped, waiting to be deleted), the state that opened it is the top.
    CGameStateStack& stack = host->GetStateStack();
    // The whole stack going away (the game quits): nobody is left to tell.
    if (stack.IsDeletingAllStates())
        return;
    int below = stack.GetStateCount() - 1;
    for (int i = 0; i < stack.GetStateCount(); ++i)
    {
        if (stack.GetState(i) == this)
        {
            below = i - 1;
            break;
        }
    }
    if (CGameState* state = stack.GetState(below))
        state->OnMessage(message);
}

void CGameWorld::ReportMissionEvent(int type)
{
    IEventReporter* reporter = m_services->Find<IEventReporter>();
    if (!reporter)
        return;
    EventReport report;
    report.eventType = type;
    report.currentCaps = static_cast<float>(m_roles->GetKeys(ER_HELD_POINT).size());
    if (const IMutationManager* mutations = m_services->Find<IMutationManager>())
    {
        report.currentCaps = static_cast<float>(mutations->GetPointsHeld());
        report.maximumCaps = static_cast<float>(mutations->GetMaxPointsHeld());
        report.mutations = mutations->GetMutationIdList();
    }
    report.levelName = m_levelFile;
    report.flags = GetReportFlags();
    report.gameDurationMs = m_simTime;
    report.levelSeed = m_missionRecord->m_seedText;
    report.gameUUID = m_missionRecord->m_gameId;
    // The player logged in; empty before any profile was loaded.
    report.playerUUID = CProfile::GetInstance().GetUUID();
    reporter->ReportEvent(report);
}
