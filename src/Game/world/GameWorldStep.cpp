/*
 * Advances the running level by one step. Replay data is read or written first, then the input
 * that has come due is handled, the clock moves on, and camera, listener, simulation and mission
 * end follow in that order. The HUD comes last, so it shows the results of the same step. The
 * camera has a current and a target state: edge scrolling sets both, while gliding moves the
 * current one towards the target. An open game menu holds back the camera and the simulation but
 * not the HUD.
 */
#include "world/GameWorld.h"

#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/KeyBindings.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "world/DebugPositionTrace.h"
#include "world/Entity.h"
#include "world/FrameHashRecorder.h"
#include "world/MissionRules.h"
#include "world/WorldHud.h"
#include "world/WorldInputHandler.h"

#include <cfloat>
#include <cmath>

namespace
{
// The mouse scrolls the camera this close to the window's edges (pixels). The
// bottom edge reacts further in, above the taskbar-like HUD strip.
constexpr float kScrollEdge = 5.0f;
constexpr float kScrollEdgeBottom = 15.0f;
// A camera this close to its target (in screen pixels) snaps onto it.
constexpr float kCameraSnapPixels = 2.0f;
// A linear zoom glide moves the inverse scale this much per unit of speed and second.
constexpr float kLinearZoomRate = 0.003f;
// With the factor below, the default listener height is 60 * 15 = 900 divided by the camera scale,
// so 90 at scale 10.
constexpr float kDefaultAudioCameraHeightScale = 60.0f;
constexpr float kAudioHeightPerScale = 15.0f;
constexpr int kGameRunning = 1;
constexpr int kGameWon = 2;
} // namespace

// A paused replay leaves before anything is touched, so the clock, the input queue and the HUD all
// stand still.
bool CGameWorld::Update(int dt)
{
    if (m_replayMode == RM_PAUSED)
        return true;

    if (m_replayMode == RM_PLAYING)
    {
        if (!ReadReplayFrame())
            StopReplay("REPLAY COMPLETE"); // the reader's own notice won when it stopped already
    }
    else if (m_replayMode == RM_RECORDING)
        WriteReplayFrame();
    // The mode is tested again because the block above may just have ended the replay. Differing
    // check words mean that the playback no longer follows the recording, so it is stopped.
    if (m_replayMode == RM_PLAYING && m_replayRecordedCheckWord != m_replayCheckWord)
    {
        if (m_hud)
            m_hud->ShowCommandPrompt("REPLAY HASH MISMATCH");
        StopReplay("REPLAY HASH MISMATCH");
    }

    // Runs before the clock moves, so input is judged by the time at which the step begins. At
    // time 1000 with dt 16, a record stamped 1010 waits for the next step.
    DrainInputQueue();
    ClearMouseMotionQueued();
    m_keyBindings->UpdateRepeat(dt);
    m_gameTime += dt;

    // The simulation fills or checks the trace buffer; the DEBUG thread has
    // it back after the step. The trace may end inside the step (playback
    // stopped), so it is looked up again at the end.
    if (m_debugTrace)
        m_debugTrace->BeginStep();

    const bool menuOpen = m_hud && m_hud->IsGameMenuOpen();
    // Until the level start gives the camera a scale, every camera sum would
    // divide by zero: the camera and the listener wait for it.
    const bool hasCamera = m_cameraScale > 0.0f && m_cameraTargetScale > 0.0f;
    if (!menuOpen)
    {
        // No edge scrolling in drag state 2, the one state in which the selection box is left on
        // screen further down.
        if (hasCamera && m_dragState != 2)
            ScrollCameraAtEdges(dt);
        if (hasCamera)
            GlideCamera(dt);

        // Comes after the glide, so the listener sits where the camera is now and not one step
        // behind.
        if (hasCamera)
            PlaceAudioListener();

        // A pause stops the simulation alone; the player can still move the camera and use the
        // HUD.
        if (!m_paused && !m_overlayActive)
            UpdateSimulation(dt);

        UpdateEndOfMission(dt);
        if (m_inputHandler)
            m_inputHandler->UpdatePointerTargets();
        // The pruning stands first in the condition so that it happens even without an input
        // handler.
        if (PruneHandleList(m_selection) && m_inputHandler)
            m_inputHandler->RefreshCommandMenu();
    }

    if (m_hud)
    {
        m_hud->Update(dt);
        if (m_dragState != 2)
            m_hud->HideSelectionBox();
    }

    // Expired entries are overwritten by the last one and the list is shortened, so its order is
    // not kept. The index stays put after a removal because the entry moved in has not been
    // counted down yet: if the first of three expires, the third is handled next at index 0.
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
        // RefreshHudCounters uses m_hud without testing it, so it has to stay behind this check.
        RefreshHudCounters();
        m_hud->RefreshMarineTabs(m_squadSlots);
    }
    RefreshMarineSpawnPanel();

    if (m_debugTrace)
        m_debugTrace->EndStep(static_cast<int32_t>(m_gameTime));
    return true;
}

void CGameWorld::DrainInputQueue()
{
    // Handlers may end a replay, which empties the queue: the due records are
    // taken out first.
    std::vector<InputRecord> due;
    // Stops at the first record that is not yet due, which relies on the queue being in time
    // order.
    while (!m_inputQueue.empty() && m_inputQueue.front().time <= static_cast<uint32_t>(m_gameTime))
    {
        due.push_back(m_inputQueue.front());
        m_inputQueue.pop_front();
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
            ZoomAtPointer(record.y);
            break;
        // OnMouseMotion runs with or without a handler, and before it, so the handler is told of
        // the move second.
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

// When the camera moves under a resting mouse, the pointer is over a different spot in the world.
// Sending the position again brings that up to date without a real mouse move.
void CGameWorld::ResendMousePosition()
{
    if (IGameStateHost* host = GetHost())
        host->GetStateStack().ResendMousePosition();
}

void CGameWorld::ScrollCameraAtEdges(int dt)
{
    struct Direction
    {
        bool active;
        const char* name;
        float dx;
        float dy;
    };
    const CKeyBindings& keys = *m_keyBindings;
    // Dividing by the scale keeps the speed on screen the same at any zoom, one pixel per
    // millisecond. A dt of 16 at scale 2 moves 8 world units.
    const float step = static_cast<float>(dt) / m_cameraScale;
    // The directions are independent: a corner scrolls diagonally, and opposite ones held together
    // cancel out. Screen y grows upwards here, so a small y means down.
    const Direction directions[] = {
        {m_mouseScreenPos.x < kScrollEdge || keys.IsEventHeld("ScrollLeft"), "left", -step, 0.0f},
        {m_mouseScreenPos.x > m_screenWidth - kScrollEdge || keys.IsEventHeld("ScrollRight"), "right", step,
         0.0f},
        {m_mouseScreenPos.y < kScrollEdgeBottom || keys.IsEventHeld("ScrollDown"), "down", 0.0f, -step},
        {m_mouseScreenPos.y > m_screenHeight - kScrollEdge || keys.IsEventHeld("ScrollUp"), "up", 0.0f, step},
    };
    bool scrolled = false;
    for (const Direction& direction : directions)
    {
        if (!direction.active)
            continue;
        m_cameraPos.x += direction.dx;
        m_cameraPos.y += direction.dy;
        PostNotification(NT_MAP_SCROLL, direction.name, nullptr, "");
        scrolled = true;
    }
    if (!scrolled)
        return;
    const vect2f size = GetMapSize();
    m_cameraPos.x = Clamp(m_cameraPos.x, 0.0f, size.x);
    m_cameraPos.y = Clamp(m_cameraPos.y, 0.0f, size.y);
    // The target moves along; otherwise GlideCamera, which runs next, would pull the camera back
    // to the old target.
    m_cameraTargetPos = m_cameraPos;
    ResendMousePosition();
}

void CGameWorld::GlideCamera(int dt)
{
    const float seconds = static_cast<float>(dt) / 1000.0f;
    const vect2f d = m_cameraTargetPos - m_cameraPos;
    // The snap distance is in pixels, so at scale 4 it is half a world unit.
    if (d.Length() < kCameraSnapPixels / m_cameraScale)
        m_cameraPos = m_cameraTargetPos;
    else
    {
        // With m_cameraMoveFlag unset this is the share of the remaining distance to cover, which
        // slows down near the target: speed 5 and 16 ms give 0.08 of it. With the flag set it is a
        // fixed length in world units, and a last step that would reach past the target lands on
        // it.
        const float s = m_cameraSpeed * seconds;
        if (!m_cameraMoveFlag)
            m_cameraPos += d * s;
        else if (d.Length() < s)
            m_cameraPos = m_cameraTargetPos;
        else
        {
            vect2f direction = d;
            direction.Normalize();
            m_cameraPos += direction * s;
        }
        ResendMousePosition();
    }

    // The zoom glides in the inverse scale, the amount of world per pixel. Going from scale 2 to 4
    // means going from 0.5 to 0.25, so e is -0.25.
    const float inverse = 1.0f / m_cameraScale;
    const float e = 1.0f / m_cameraTargetScale - inverse;
    if (std::fabs(e) <= FLT_EPSILON)
        m_cameraScale = m_cameraTargetScale;
    else
    {
        float next;
        if (!m_cameraMoveFlag)
            next = inverse + e * m_cameraSpeed * seconds;
        else
        {
            const float stepSize = m_cameraSpeed * kLinearZoomRate * seconds;
            // A step at least as long as the rest goes exactly to the target, so the linear glide
            // can't swing around it.
            next = stepSize >= std::fabs(e) ? inverse + e : inverse + (e > 0.0f ? stepSize : -stepSize);
        }
        m_cameraScale = 1.0f / next;
        ResendMousePosition();
    }

    // One shake offset is used up per call, taken from the back, so the list plays in reverse. It
    // moves the camera but not its target, and later glides lead back.
    if (!m_cameraShakeOffsets.empty())
    {
        m_cameraPos += m_cameraShakeOffsets.back();
        m_cameraShakeOffsets.pop_back();
    }
    if (!m_cameraZoomOffsets.empty())
    {
        // Zoom offsets add to the inverse scale: 0.1 at scale 2 gives 1 / (0.5 + 0.1), about 1.67.
        m_cameraScale = 1.0f / (1.0f / m_cameraScale + m_cameraZoomOffsets.back());
        m_cameraZoomOffsets.pop_back();
    }

    // The limits come last so that neither the glide nor the offsets can leave the camera outside
    // the map or the zoom range.
    const vect2f size = GetMapSize();
    m_cameraPos.y = Clamp(m_cameraPos.y, 0.0f, size.y);
    m_cameraPos.x = Clamp(m_cameraPos.x, 0.0f, size.x);
    m_cameraScale = Clamp(m_cameraScale, m_minCameraScale, m_maxCameraScale);
}

void CGameWorld::PlaceAudioListener()
{
    const float height =
        CConstantManager::GetInstance().GetFloat("AudioCameraHeightScale", kDefaultAudioCameraHeightScale) *
        kAudioHeightPerScale / m_cameraScale;
    CAudioEngine& audio = CAudioEngine::GetInstance();
    audio.SetListenerPosition(m_cameraPos, height);
    // Half the window in world units: 1920 pixels at scale 10 reach 96 to either side of the
    // camera.
    const float halfWidth = static_cast<float>(m_screenWidth) / m_cameraScale / 2.0f;
    const float halfHeight = static_cast<float>(m_screenHeight) / m_cameraScale / 2.0f;
    audio.SetCameraFrame(m_cameraPos.x - halfWidth, m_cameraPos.x + halfWidth, m_cameraPos.y - halfHeight,
                         m_cameraPos.y + halfHeight);
}

void CGameWorld::UpdateEndOfMission(int dt)
{
    // A counter of 0 means that no countdown is running, either because none was set or because it
    // has finished.
    if (m_gamePhase == kGameRunning || m_fadeOutCounter == 0)
        return;
    // Pending announcements hold the countdown where it is, so the scoreboard doesn't cover them.
    if (m_hud && m_hud->HasAnnouncementsPending())
        return;
    m_fadeOutCounter -= dt;
    if (m_fadeOutCounter > 0)
        return;
    // Overshoot is set back to exactly 0, which makes the test at the top keep the scoreboard from
    // being shown again. Any phase other than kGameWon is reported as not won.
    m_fadeOutCounter = 0;
    if (m_missionRules)
        m_missionRules->ShowScoreboard(m_gamePhase == kGameWon);
}

void CGameWorld::RefreshHudCounters()
{
    HudCounters counters;
    counters.resources = m_resources;
    counters.maxResources = m_maxResources;
    const int period = m_resourceCharge.GetMaximum();
    // The charge counts down, so the bar fills as it nears 0: 50 left of 200 gives 0.75. A period
    // of 0 shows a full bar and avoids the division.
    counters.ammoFill = period > 0 ? 1.0f - static_cast<float>(m_resourceCharge.GetValue()) / period : 1.0f;
    counters.buildPoints = m_buildPoints;
    counters.chopperCost = m_chopperCost;
    counters.chopperAffordable = m_resources >= m_chopperCost;
    counters.paused = m_paused;
    m_hud->RefreshCounters(counters);
}

// Records the state without changing it. The entity count goes in ahead of the entities, which
// follow in list order, so their order is part of the record.
void CGameWorld::HashFrameState(uint32_t id) const
{
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.BeginFrame(id);
    recorder.AddInt32("simTime", m_simTime);
    recorder.AddInt32("resources", m_resources);
    recorder.AddInt32("entities", GetEntityCount());
    for (const CEntity* entity : m_entities)
    {
        recorder.AddInt32("key", entity->GetHandleKey());
        recorder.AddVect2f("pos", entity->GetPos());
        recorder.AddVect2f("vel", entity->GetVel());
        recorder.AddInt32("hp", entity->GetHitPoints());
    }
    recorder.EndFrame();
}
