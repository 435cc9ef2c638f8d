#include "world/GameWorld.h"

#include "engine/KeyBindings.h"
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
#include "world/ControlGroups.h"
#include "world/DebugPositionTrace.h"
#include "world/EntityArranger.h"
#include "world/LuaEventSubscriber.h"
#include "online/MissionEventReporter.h"
#include "world/MissionRecord.h"
#include "world/MutationManager.h"
#include "world/NotificationCenter.h"
#include "world/RoleIndex.h"
#include "world/WorldServices.h"
#include "world/GameHud.h"
#include "world/GameWorldInput.h"
#include "world/ReplayReader.h"
#include "world/ReplayWriter.h"
#include "world/WorkerPool.h"
#include "world/WorldCamera.h"
#include "world/WorldCounters.h"
#include "world/WorldDrawing.h"
#include "world/WorldHudLink.h"
#include "world/WorldReplay.h"
#include "world/WorldSquad.h"

CGameWorld::~CGameWorld()
{
    // The HUD's widgets go first: nothing may draw or point into them later.
    m_gameHud.reset();
    m_playerInput.reset();
    ReportLeavingMission();
    Shutdown();
    m_replay->Close();
    m_workers.reset();

    // The scripts go before the bus: each of their subscriptions leaves it as
    // it is destroyed, through the subscribers kept here.
    m_additionalScripts.clear();
    m_levelScript.reset();
    m_scriptSubscribers.clear();
    m_missionRecord.reset();
    // Last: the entities and scripts that used the services are gone.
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
    SendResultMessage();
}

void CGameWorld::ReportMissionEvent(int type)
{
    IMissionEventReporter* reporter = m_services->Find<IMissionEventReporter>();
    if (!reporter)
        return;
    MissionEvent event;
    event.type = type;
    event.pointsHeld = static_cast<int>(m_roles->GetKeys(ER_HELD_POINT).size());
    if (const IMutationManager* mutations = m_services->Find<IMutationManager>())
    {
        event.pointsHeld = mutations->GetPointsHeld();
        event.mostPointsHeld = mutations->GetMaxPointsHeld();
        event.mutationIds = mutations->GetMutationIdList();
    }
    event.missionName = GetStateParam("MissionName");
    event.flags = GetReportFlags();
    event.simTimeMs = m_simTime;
    event.seedText = m_missionRecord->m_seedText;
    event.gameId = m_missionRecord->m_gameId;
    event.levelFile = m_levelFile;
    // The player logged in; empty before any profile was loaded.
    event.profileId = CProfile::GetInstance().GetUUID();
    reporter->ReportEvent(event);
}
