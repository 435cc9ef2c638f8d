/*
 * Converts between screen pixels and world units and decides where the camera stands and where it
 * is heading. The scale is in pixels per world unit, and the conversions work from the current
 * position and scale. Moves, fits and zooms write target values and keep the target scale within
 * the world's limits, while a reset sets current and target together.
 */
#include "world/GameWorld.h"

#include "engine/GameStateStack.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "world/Entity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Fitting a view leaves this share of the screen as a margin.
constexpr float kFitShare = 0.98f;
constexpr float kDefaultCameraSpeed = 20.0f;
constexpr float kFocusScale = 10.0f;
constexpr float kZoomPerNotch = 1.25f;

// How many pixels per unit fit an extent onto a screen side; an empty extent
// fits at any scale (the clamp decides).
float FitScale(float screen, float extent)
{
    return extent > 0.0f ? screen / extent : std::numeric_limits<float>::infinity();
}
} // namespace

vect2f CGameWorld::GetMapSize() const
{
    return vect2f(m_vectorMap->GetWidth(), m_vectorMap->GetHeight());
}

float CGameWorld::GetInvCameraScale() const
{
    // Before the level start gives the camera a scale every conversion
    // collapses onto the camera position instead of running off to infinity.
    return m_cameraScale > 0.0f && std::isfinite(m_cameraScale) ? 1.0f / m_cameraScale : 0.0f;
}

vect2f CGameWorld::ScreenToWorld(uint16_t x, uint16_t y) const
{
    const float inv = GetInvCameraScale();
    // Offsets are taken from the screen's middle: at scale 10 on a screen 800 wide, pixel 500 lies
    // (500 - 400) / 10 = 10 units to the right of the camera.
    return vect2f((static_cast<float>(x) - m_screenWidth / 2) * inv + m_cameraPos.x,
                  (static_cast<float>(y) - m_screenHeight / 2) * inv + m_cameraPos.y);
}

vect2f CGameWorld::WorldToScreen(const vect2f& point) const
{
    return vect2f(m_screenWidth / 2.0f + (point.x - m_cameraPos.x) * m_cameraScale,
                  m_screenHeight / 2.0f + (point.y - m_cameraPos.y) * m_cameraScale);
}

rectf CGameWorld::GetViewRect() const
{
    const float inv = GetInvCameraScale();
    const float halfWidth = m_screenWidth / 2.0f * inv;
    const float halfHeight = m_screenHeight / 2.0f * inv;
    return rectf(m_cameraPos.x - halfWidth, m_cameraPos.x + halfWidth, m_cameraPos.y - halfHeight,
                 m_cameraPos.y + halfHeight);
}

float CGameWorld::ScreenToWorldLength(float pixels) const
{
    return pixels * GetInvCameraScale();
}

float CGameWorld::WorldToScreenLength(float length) const
{
    const float inv = GetInvCameraScale();
    // Going through the inverse keeps its guard: a scale that is unset or not finite gives length
    // 0.
    return inv > 0.0f ? length / inv : 0.0f;
}

void CGameWorld::SetCamera(const vect2f& pos, float scale)
{
    m_cameraPos = pos;
    m_cameraScale = scale;
}

void CGameWorld::SetMousePosition(uint16_t x, uint16_t y)
{
    m_mouseScreenPos.Set(x, y);
    // This is a snapshot for the camera as it stands now; a later camera move does not update it.
    m_mouseWorldPos = ScreenToWorld(x, y);
}

namespace
{
float ClampScale(float scale, float low, float high)
{
    // A NaN fails every comparison, so it would pass through the min and max below unchanged. An
    // infinite scale needs no such care and ends at the upper limit.
    if (std::isnan(scale))
        return high;
    return std::min(std::max(scale, low), high);
}
} // namespace

void CGameWorld::ResetCamera(const vect2f& p)
{
    const vect2f map = GetMapSize();
    // With the camera centred on p, the view must reach the farther map edge, so that distance is
    // doubled: a map 100 wide with p.x at 30 needs 2 * 70 = 140 units.
    const float extentX = 2.0f * std::max(p.x, map.x - p.x);
    const float extentY = 2.0f * std::max(p.y, map.y - p.y);
    // The tighter side decides: extents of 140 by 100 on an 800 by 600 screen allow 5.71 and 6, so
    // the fit is 5.71 * 0.98, about 5.6.
    const float fit = kFitShare * std::min(FitScale(static_cast<float>(m_screenWidth), extentX),
                                           FitScale(static_cast<float>(m_screenHeight), extentY));
    // Setting the targets too leaves no earlier move to carry on with.
    m_cameraPos = m_cameraTargetPos = p;
    m_cameraScale = m_cameraTargetScale = ClampScale(fit, m_minCameraScale, m_maxCameraScale);
    m_cameraMoveFlag = false;
    m_cameraSpeed = kDefaultCameraSpeed;
}

void CGameWorld::MoveCameraTo(const vect2f& p, float scale, float speed, bool flag)
{
    m_cameraTargetPos = p;
    m_cameraTargetScale = ClampScale(scale, m_minCameraScale, m_maxCameraScale);
    m_cameraSpeed = speed;
    m_cameraMoveFlag = flag;
}

void CGameWorld::FocusCameraOn(const CEntity* entity)
{
    if (entity)
        MoveCameraTo(entity->GetPos(), kFocusScale, kDefaultCameraSpeed, false);
}

void CGameWorld::FitCameraToRect(const rectf& rect)
{
    // A side without extent yields infinity and leaves the choice to the other one; if both are
    // empty, the clamp picks the largest scale. The height's sign is dropped because a rectangle
    // may be given with its vertical limits swapped.
    const float fit =
        kFitShare * std::min(FitScale(static_cast<float>(m_screenWidth), rect.GetWidth()),
                             FitScale(static_cast<float>(m_screenHeight), std::fabs(rect.GetHeight())));
    m_cameraTargetPos = rect.GetCentre();
    m_cameraTargetScale = ClampScale(fit, m_minCameraScale, m_maxCameraScale);
    m_cameraMoveFlag = false;
    m_cameraSpeed = kDefaultCameraSpeed;
}

// Picks the target position that keeps the pointer's pixel offset. With the pointer at 20, the
// camera at 10 and the scale going from 10 to 12.5, the target is 20 - 10 * 0.8 = 12, and the
// offset is 100 pixels both before and after.
void CGameWorld::ZoomAtPointer(int notches)
{
    if (notches == 0)
        return;
    // Worked out afresh from the pixel position, since the camera may have moved since the mouse
    // last did.
    const vect2f pointer =
        ScreenToWorld(static_cast<uint16_t>(m_mouseScreenPos.x), static_cast<uint16_t>(m_mouseScreenPos.y));
    // Builds on the target scale, not the current one, so quick notches add up: two from 10 aim at
    // 15.625 even if the camera has not caught up.
    m_cameraTargetScale =
        ClampScale(m_cameraTargetScale * std::pow(kZoomPerNotch, static_cast<float>(notches)),
                   m_minCameraScale, m_maxCameraScale);
    // The point under the pointer stays under it once the camera arrives.
    if (m_cameraTargetScale > 0.0f)
        m_cameraTargetPos = pointer + (m_cameraPos - pointer) * (m_cameraScale / m_cameraTargetScale);
    PostNotification(NT_MAP_ZOOM, notches > 0 ? "in" : "out", &m_cameraTargetPos, "");
    ClampCameraToMap();
    m_cameraMoveFlag = false;
    m_cameraSpeed = kDefaultCameraSpeed;
    // Hover effects follow the zoom.
    if (GetHost())
        GetStateStack().ResendMousePosition();
}

void CGameWorld::ClampCameraToMap()
{
    const vect2f map = GetMapSize();
    // Only the centre is held inside the map; the view itself may still reach past the edges.
    m_cameraPos.x = std::min(std::max(m_cameraPos.x, 0.0f), map.x);
    m_cameraPos.y = std::min(std::max(m_cameraPos.y, 0.0f), map.y);
}
