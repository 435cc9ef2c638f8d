#include "world/level/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/ScriptBudget.h"
#include "map/VectorMap.h"
#include "render/LightMap.h"
#include "world/contracts/AttackDirector.h"
#include "world/core/Entity.h"
#include "world/core/EntityMover.h"
#include "world/core/EntityConstants.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "online/EventReporter.h"
#include "world/contracts/MutationManager.h"
#include "world/core/RoleIndex.h"
#include "world/contracts/StatManager.h"
#include "world/contracts/TriggerManager.h"
#include "world/core/WorkerPool.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHud.h"
#include "world/replay/WorldReplay.h"
#include "world/core/WorldServices.h"
#include "world/squad/WorldSquad.h"

#include <cmath>
#include <optional>
#include <vector>

namespace
{
// Slow motion runs the simulation at this fraction of the step.
constexpr int kSlowMotionDivisor = 10;
// Entities per chunk of the dead-entity search.
constexpr size_t kDeadChunk = 256;

} // namespace

void CGameWorld::UpdateSimulation(int dt)
{
    // Every call into the level's scripts in the step, from the events its
    // entities post to the update callbacks at its end, draws from one
    // budget: the world's step holds it open, from the player's input on; a
    // simulation step run on its own opens its own.
    std::optional<CScriptBudgetShare::Step> ownScriptStep;
    if (!m_scriptBudget->IsStepOpen())
        ownScriptStep.emplace(*m_scriptBudget);
    if (m_slowMotion)
        dt /= kSlowMotionDivisor;

    m_simTime += dt;
    SetStat(ST_GAMETIME, static_cast<float>(m_simTime));
    if (m_gamePhase == GS_RUNNING)
        SetStat(ST_COMBAT_TIME, static_cast<float>(m_simTime));

    IMutationManager* mutations = m_services->Find<IMutationManager>();
    m_alienSpawnRate = m_maxSpawnRate;
    if (m_spawnRateScalingOn && mutations)
        m_alienSpawnRate *= mutations->GetSpawnRateScale();

    m_squad->UpdateRespawns(dt);
    UpdateAmmunition(dt);

    m_squad->UpdateChopperPrice(dt);

    if (m_gamePhase != GS_WON)
        if (IAttackDirector* director = m_services->Find<IAttackDirector>())
            director->UpdateAlienAttacks(dt);

    // The parallel pass's neighbour queries read the grid's copies.
    m_spatialGrid.FreezeNeighbourFacts(m_workers.get());
    m_workers->RunThreadedUpdates(dt);
    m_spatialGrid.ThawNeighbourFacts();
    // Updates may add entities (to the pending list) but never grow this one.
    // An update the parallel pass made already stands while the grid answers
    // as it did then; from the first change on, those entities update here
    // (taking back what was made ahead), in the list's order as ever.
    const std::vector<unsigned char>& madeAhead = m_workers->GetUpdatedAhead();
    const unsigned gridVersion = m_spatialGrid.GetVersion();
    // The parallel pass just wrote them on other cores: each update asks
    // for the lines of the one kFetchAhead updates on. Those made ahead are
    // passed over, however many there are between.
    std::vector<size_t>& serial = m_serialFetch.Start();
    for (size_t i = 0; i < m_entities.size(); ++i)
        if (!madeAhead[i])
            serial.push_back(i);
    for (size_t i = 0; i < m_entities.size(); ++i)
    {
        if (madeAhead[i] && m_spatialGrid.GetVersion() == gridVersion)
            continue;
        size_t ahead;
        if (m_serialFetch.Ahead(i, ahead))
            FetchEntity(m_entities[ahead]);
        m_entities[i]->Update(dt);
    }
    MergePendingEntities();

    m_mover->MoveAll(dt, *m_vectorMap, m_spatialGrid, *m_replay);
    RemoveDeadEntities();

    // The end of the step in its order: the splat budget, the triggers, the
    // splats' fading, the lights, the statistics, the mutations, the scripts.
    m_drawing->SetSplatBudget();
    if (ITriggerManager* triggers = m_services->Find<ITriggerManager>())
        triggers->Update(dt);
    m_drawing->UpdateSplatLayer(dt);
    m_drawing->GetLightMap().Update(dt);
    if (IStatManager* stats = m_services->Find<IStatManager>())
        stats->Update(dt);
    if (mutations)
        mutations->UpdateAIStats(dt);
    UpdateLevelScripts(dt);
    if (ownScriptStep)
        NoteScriptBudget(ownScriptStep->End());

    if (m_gamePhase == GS_RUNNING && m_startReportCountdown != 0)
    {
        m_startReportCountdown -= dt;
        if (m_startReportCountdown < 1)
        {
            m_startReportCountdown = 0;
            ReportMissionEvent(MET_START);
        }
    }
}

bool CGameWorld::IsBuffOn(const char* buff) const
{
    return GetParams().GetParam(buff) == "Yes";
}

void CGameWorld::UpdateAmmunition(int dt)
{
    // The resupply buff keeps the fast rearm on while the marines are down to
    // one capture point or none.
    const IMutationManager* mutations = m_services->Find<IMutationManager>();
    const bool keepFastRearm =
        IsBuffOn("CampaignBuff:BUFF_RESUPPLY") && mutations && mutations->GetPointsHeld() <= 1;
    m_counters->UpdateAmmunition(dt, keepFastRearm, [this] { ShowFastRearm(); });
}

void CGameWorld::ShowFastRearm()
{
    CAudioEngine::GetInstance().PlaySoundEvent("FastRearmActivated");
    if (m_hud)
        m_hud->ShowAmmunitionGain(false);
}

vect2f CGameWorld::GetMapSize() const
{
    return vect2f(m_vectorMap->GetWidth(), m_vectorMap->GetHeight());
}

void CGameWorld::RemoveDeadEntities()
{
    // Who died is read on the workers: most entities were last moved there,
    // and their lines are in those cores' caches, not this one's.
    const size_t count = m_entities.size();
    m_deadMarks.resize(count);
    auto judge = [this](size_t begin, size_t end, int)
    {
        for (size_t i = begin; i < end; ++i)
            m_deadMarks[i] = m_entities[i]->GetIsDead() ? 1 : 0;
    };
    m_workers->ForEachChunk(count, kDeadChunk, judge);
    std::vector<CEntity*> dead;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        CEntity* entity = m_entities[i];
        if (m_deadMarks[i])
            dead.push_back(entity);
        else
            m_entities[kept++] = entity;
    }
    m_entities.resize(kept);
    // Deleted once the list is consistent: a destructor may reach the world.
    for (CEntity* entity : dead)
    {
        m_roles->Forget(entity);
        m_handleTable.Remove(entity->GetHandleKey());
        delete entity;
    }
}
