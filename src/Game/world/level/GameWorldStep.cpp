#include "world/level/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/MathUtil.h"
#include "engine/ScriptBudget.h"
#include "map/VectorMap.h"
#include "platform/SteamAchievements.h"
#include "world/core/DebugPositionTrace.h"
#include "world/core/Entity.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/contracts/MissionRules.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WorldServices.h"
#include "world/squad/WorldSquad.h"
#include "world/hud/WorldHud.h"
#include "world/contracts/WorldInputHandler.h"
#include "world/replay/WorldReplay.h"

#include <cfloat>
#include <cmath>

namespace
{
constexpr float kDefaultAudioCameraHeightScale = 60.0f;
constexpr float kAudioHeightPerScale = 15.0f;
} // namespace

bool CGameWorld::Update(int dt)
{
    CWorldReplay& replay = *m_replay;
    if (replay.GetMode() == RM_PAUSED)
        return true;

    if (replay.GetMode() == RM_PLAYING)
    {
        if (!replay.ReadReplayFrame())
            replay.StopReplay("REPLAY COMPLETE"); // the reader's own notice won when it stopped already
    }
    else if (replay.GetMode() == RM_RECORDING)
        replay.WriteReplayFrame();
    if (replay.GetMode() == RM_PLAYING && replay.IsCheckWordMismatch())
    {
        if (m_hud)
            m_hud->ShowCommandPrompt("REPLAY HASH MISMATCH");
        replay.StopReplay("REPLAY HASH MISMATCH");
    }

    // The events the player's input and the camera post before the
    // simulation (an edge scroll's, an order's) reach the level's scripts as
    // much as the simulation's own do: they draw from the step's one budget.
    CScriptBudgetShare::Step scriptStep(*m_scriptBudget);
    DrainInputQueue();
    replay.ClearMouseMotionQueued();
    m_keyBindings->UpdateRepeat(dt);
    m_gameTime += dt;

    // The simulation fills or checks the trace buffer; the DEBUG thread has
    // it back after the step. The trace may end inside the step (playback
    // stopped), so it is looked up again at the end.
    if (CDebugPositionTrace* trace = replay.GetDebugTrace())
        trace->BeginStep();

    const bool menuOpen = m_hud && m_hud->IsGameMenuOpen();
    // Until the level start gives the camera a scale, every camera sum would
    // divide by zero: the camera and the listener wait for it.
    const bool hasCamera = m_camera->HasScale();
    if (!menuOpen)
    {
        if (hasCamera && m_dragState != 2)
            m_camera->ScrollAtEdges(dt, *m_keyBindings);
        if (hasCamera)
            m_camera->Glide(dt);

        if (hasCamera)
            PlaceAudioListener();

        // The level stands still while the Steam overlay covers it.
        if (!m_paused && !m_overlayActive && !SteamAchievements::GetInstance().IsOverlayActive())
            UpdateSimulation(dt);

        UpdateEndOfGame(dt);
        if (m_inputHandler)
            m_inputHandler->UpdatePointerTargets();
        if (PruneHandleList(m_selection) && m_inputHandler)
            m_inputHandler->RefreshCommandMenu();
    }

    if (m_hud)
    {
        m_hud->Update(dt);
        if (m_dragState != 2)
            m_hud->HideSelectionBox();
    }

    for (size_t i = 0; i < m_floatingTextRepeats.size();)
    {
        FloatingTextRepeat& repeat = m_floatingTextRepeats[i];
        repeat.remaining -= dt;
        if (repeat.remaining < 1)
        {
            repeat = m_floatingTextRepeats.back();
            m_floatingTextRepeats.pop_back();
        }
        else
            ++i;
    }

    if (m_hud)
    {
        RefreshHudCounters();
        m_hud->RefreshMarineTabs(m_squad->GetSlots());
    }
    m_squad->RefreshMarineSpawnPanel();

    NoteScriptBudget(scriptStep.End());

    replay.UpdateCheckWord();
    if (CDebugPositionTrace* trace = replay.GetDebugTrace())
        trace->EndStep(static_cast<int32_t>(m_gameTime));
    return true;
}

void CGameWorld::DrainInputQueue()
{
    // Handlers may end a replay, which empties the queue: the due records are
    // taken out first.
    std::deque<InputRecord>& queue = m_replay->GetInputQueue();
    std::vector<InputRecord> due;
    while (!queue.empty() && queue.front().time <= static_cast<uint32_t>(m_gameTime))
    {
        due.push_back(queue.front());
        queue.pop_front();
    }
    for (const InputRecord& record : due)
    {
        switch (record.kind)
        {
        case IK_KEY:
            if (m_inputHandler)
                m_inputHandler->HandleKey(record.code, record.modifiers, record.pressed != 0);
            break;
        case IK_MOUSE_BUTTON:
            if (m_inputHandler)
                m_inputHandler->HandleMouseButton(record.code, record.pressed != 0, record.x, record.y);
            break;
        case IK_MOUSE_WHEEL:
            m_camera->ZoomAtPointer(record.y);
            break;
        case IK_MOUSE_MOVE:
            OnMouseMotion(static_cast<uint16_t>(record.x), static_cast<uint16_t>(record.y));
            if (m_inputHandler)
                m_inputHandler->OnPointerMoved(record.x, record.y);
            break;
        default:
            break;
        }
    }
}

void CGameWorld::ResendMousePosition()
{
    if (IGameStateHost* host = GetApplication())
        host->GetStateStack().ResendMousePosition();
}

void CGameWorld::PlaceAudioListener()
{
    const CWorldCamera& camera = *m_camera;
    const float scale = camera.GetScale();
    const vect2f& pos = camera.GetPos();
    const float height =
        CConstantManager::GetInstance().GetFloat("AudioCameraHeightScale", kDefaultAudioCameraHeightScale) *
        kAudioHeightPerScale / scale;
    CAudioEngine& audio = CAudioEngine::GetInstance();
    audio.SetListenerPosition(pos, height);
    const float halfWidth = static_cast<float>(camera.GetScreenWidth()) / scale / 2.0f;
    const float halfHeight = static_cast<float>(camera.GetScreenHeight()) / scale / 2.0f;
    audio.SetCameraFrame(pos.x - halfWidth, pos.x + halfWidth, pos.y - halfHeight, pos.y + halfHeight);
}

void CGameWorld::UpdateEndOfGame(int dt)
{
    if (m_gamePhase == GS_RUNNING || m_drawing->GetFadeOutCounter() == 0)
        return;
    if (m_hudLink->HasAnnouncementsPending())
        return;
    if (!m_drawing->AdvanceFadeOut(dt))
        return;
    if (IMissionRules* rules = m_services->Find<IMissionRules>())
        rules->ShowScoreboard(m_gamePhase == GS_WON);
}

void CGameWorld::RefreshHudCounters()
{
    HudCounters counters;
    counters.resources = m_counters->GetResources();
    counters.maxResources = m_counters->GetMaxResources();
    const CClampedCounter& charge = m_counters->GetResourceCharge();
    const int period = charge.GetMaximum();
    counters.ammoFill = period > 0 ? 1.0f - static_cast<float>(charge.GetValue()) / period : 1.0f;
    counters.buildPoints = m_counters->GetBuildPoints();
    counters.chopperCost = m_squad->GetChopperCost();
    counters.chopperAffordable = m_counters->GetResources() >= m_squad->GetChopperCost();
    counters.paused = m_paused;
    m_hud->RefreshCounters(counters);
}
