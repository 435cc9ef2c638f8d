// The world's own names for operations of its parts, kept because level
// scripts or other subsystems call them on the world. Code inside the world
// and tests use the parts directly.

#include "world/level/GameWorld.h"

#include "world/arranger/LevelObjectLoader.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/MissionEnd.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/replay/WorldReplay.h"

// --- level objects ---------------------------------------------------------------------------

bool CGameWorld::LoadObjectsSVG(const std::string& fileName)
{
    return m_levelObjects->LoadObjectsSVG(fileName);
}

// --- the camera ------------------------------------------------------------------------------

float CGameWorld::GetInvCameraScale() const
{
    // World units per screen pixel: at 0.25, 8 pixels span 2 units. OnMouseMotion scales its drag
    // distance with it.
    return m_camera->GetInvScale();
}
void CGameWorld::ShakeCamera(float strength, int steps, const vect2f& position)
{
    m_camera->Shake(strength, steps, position);
}
// A script that sets the camera here while its map is made keeps that view: LoadLevelScript
// centres the camera on the map only if the scale is still not above zero.
void CGameWorld::ResetCamera(const vect2f& p)
{
    m_camera->Reset(p);
}
void CGameWorld::MoveCameraTo(const vect2f& p, float scale, float speed, bool flag)
{
    m_camera->MoveTo(p, scale, speed, flag);
}
void CGameWorld::FocusCameraOn(const CEntity* entity)
{
    m_camera->FocusOn(entity);
}
void CGameWorld::FitCameraToRect(const rectf& rect)
{
    m_camera->FitToRect(rect);
}

// --- the input slots: records for the replay's queue --------------------------------------------

void CGameWorld::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    m_replay->OnMouseButton(button, pressed, x, y);
}
// Goes to the replay, not straight to OnMouseMotion, so this call by itself changes neither the
// drag state nor the HUD.
void CGameWorld::OnMouseMove(uint16_t x, uint16_t y)
{
    m_replay->OnMouseMove(x, y);
}
void CGameWorld::OnMouseWheel(int16_t x, int16_t y)
{
    m_replay->OnMouseWheel(x, y);
}
void CGameWorld::OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat)
{
    m_replay->OnKey(key, modifiers, pressed, repeat);
}

// --- the AP and BP counters ----------------------------------------------------------------------

void CGameWorld::ChangeBuildPoints(int delta)
{
    m_counters->ChangeBuildPoints(delta);
}

// --- the drawing -----------------------------------------------------------------------------

bool CGameWorld::Draw(int)
{
    m_drawing->Draw();
    // The argument is ignored and the result is the same whatever was drawn.
    return true;
}
bool CGameWorld::PrepareLevelTexture()
{
    return m_drawing->PrepareLevelTexture();
}

// --- the HUD link ----------------------------------------------------------------------------

CUIParent* CGameWorld::GetUIRoot() const
{
    // Can be null; OnMouseMotion checks for that before it walks the children.
    return m_hudLink->GetRoot();
}
PointerHandle CGameWorld::AddPointerNotice(CEntity* entity, int kind)
{
    return m_hudLink->AddPointerNotice(entity, kind);
}

// --- the services ----------------------------------------------------------------------------

IDialogueManager* CGameWorld::GetDialogueManager() const
{
    // This and the getters below look the service up at each call and keep no pointer. The result
    // can be null, so callers test it, as BuildLevel does for the marine upgrades.
    return m_services->Find<IDialogueManager>();
}
IMutationManager* CGameWorld::GetMutationManager() const
{
    return m_services->Find<IMutationManager>();
}
IMarineUpgradeManager* CGameWorld::GetMarineUpgradeManager() const
{
    return m_services->Find<IMarineUpgradeManager>();
}
IStatManager* CGameWorld::GetStatManager() const
{
    return m_services->Find<IStatManager>();
}
ITriggerManager* CGameWorld::GetTriggerManager() const
{
    return m_services->Find<ITriggerManager>();
}
// One shared instance, not owned by this world; BuildLevel resets it as one of its last steps,
// after the pending entities are merged.
FrameHashRecorder& CGameWorld::GetFrameHashRecorder()
{
    return FrameHashRecorder::GetInstance();
}

// --- the mission's end (IMissionEnd) ------------------------------------------------------------

IMissionHost& GetMissionHost(CGameWorld& world)
{
    // An implicit conversion to the interface, so a caller can use the world as a mission host
    // without knowing its class.
    return world;
}

// NoteScriptBudget and ReportInitFailure also end the level through here, as a loss, after marking
// it failed.
void CGameWorld::GameOver(bool won)
{
    // A mission end service takes over the whole decision, and repeated calls all reach it.
    // Without one the outcome is recorded directly, unless the game is already over, so a late
    // loss does not replace an earlier win.
    if (IMissionEnd* end = m_services->Find<IMissionEnd>())
        end->GameOver(won);
    else if (!GetIsGameOver())
        RecordOutcome(won);
}
void CGameWorld::CheckAllPoints(CEntity* entity)
{
    // Without the service there is nothing to check and the call does nothing.
    if (IMissionEnd* end = m_services->Find<IMissionEnd>())
        end->CheckAllPoints(entity);
}
bool CGameWorld::GetIsPushbackAllowed() const
{
    const IMissionEnd* end = m_services->Find<IMissionEnd>();
    // No service means no pushback; the null test must stay first, as the call on the right needs
    // the pointer.
    return end && end->GetIsPushbackAllowed();
}
