#include "world/draw/WorldCamera.h"

#include "engine/ConstantManager.h"
#include "engine/KeyBindings.h"
#include "engine/MathUtil.h"
#include "map/VectorMap.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
// Camera limits, tunable through the constants table.
constexpr float kDefaultMaxCameraScale = 15.0f;
constexpr float kDefaultMinCameraScale = 1.8f;
// The screen of a headless world until SetScreenSize.
constexpr int kHeadlessScreenWidth = 1280;
constexpr int kHeadlessScreenHeight = 720;
// Fitting a view leaves this share of the screen as a margin.
constexpr float kFitShare = 0.98f;
constexpr float kDefaultCameraSpeed = 20.0f;
constexpr float kFocusScale = 10.0f;
constexpr float kZoomPerNotch = 1.25f;
// The mouse scrolls the camera this close to the window's edges (pixels). The
// bottom edge reacts further in, above the taskbar-like HUD strip.
constexpr float kScrollEdge = 5.0f;
constexpr float kScrollEdgeBottom = 15.0f;
// A camera this close to its target (in screen pixels) snaps onto it.
constexpr float kCameraSnapPixels = 2.0f;
// A linear zoom glide moves the inverse scale this much per unit of speed and second.
constexpr float kLinearZoomRate = 0.003f;

// How many pixels per unit fit an extent onto a screen side. An empty extent
// fits at any scale (an infinity), one turned inside out at none (below 0):
// the clamp to the scale limits decides both.
float FitScale(float screen, float extent)
{
    return screen / extent;
}

float ClampScale(float scale, float low, float high)
{
    if (std::isnan(scale))
        return high;
    return std::min(std::max(scale, low), high);
}
} // namespace

CWorldCamera::CWorldCamera(const CVectorMap& map, Hooks hooks)
    : m_map(map), m_hooks(std::move(hooks)), m_screenWidth(kHeadlessScreenWidth),
      m_screenHeight(kHeadlessScreenHeight)
{
    const CConstantManager& constants = CConstantManager::GetInstance();
    m_maxScale = constants.GetFloat("CameraMaxScale", kDefaultMaxCameraScale);
    m_minScale = constants.GetFloat("CameraMinScale", kDefaultMinCameraScale);
}

void CWorldCamera::SetScreenSize(int width, int height)
{
    m_screenWidth = width;
    m_screenHeight = height;
}

vect2f CWorldCamera::GetMapSize() const
{
    return vect2f(m_map.GetWidth(), m_map.GetHeight());
}

void CWorldCamera::PointerMoved() const
{
    if (m_hooks.pointerMoved)
        m_hooks.pointerMoved();
}

float CWorldCamera::GetInvScale() const
{
    // Before the level start gives the camera a scale every conversion
    // collapses onto the camera position instead of running off to infinity.
    return HasUsableScale() ? 1.0f / m_scale : 0.0f;
}

bool CWorldCamera::HasUsableScale() const
{
    return m_scale > 0.0f && std::isfinite(m_scale);
}

vect2f CWorldCamera::ScreenToWorld(uint16_t x, uint16_t y) const
{
    if (!HasUsableScale())
        return m_pos;
    return vect2f((static_cast<float>(x) - m_screenWidth / 2) / m_scale + m_pos.x,
                  (static_cast<float>(y) - m_screenHeight / 2) / m_scale + m_pos.y);
}

vect2f CWorldCamera::WorldToScreen(const vect2f& point) const
{
    return vect2f(m_screenWidth / 2.0f + (point.x - m_pos.x) * m_scale,
                  m_screenHeight / 2.0f + (point.y - m_pos.y) * m_scale);
}

rectf CWorldCamera::GetViewRect() const
{
    if (!HasUsableScale())
        return rectf(m_pos.x, m_pos.x, m_pos.y, m_pos.y);
    const float halfWidth = m_screenWidth / 2.0f / m_scale;
    const float halfHeight = m_screenHeight / 2.0f / m_scale;
    return rectf(m_pos.x - halfWidth, m_pos.x + halfWidth, m_pos.y - halfHeight, m_pos.y + halfHeight);
}

float CWorldCamera::ScreenToWorldLength(float pixels) const
{
    return pixels * GetInvScale();
}

float CWorldCamera::WorldToScreenLength(float length) const
{
    const float inv = GetInvScale();
    return inv > 0.0f ? length / inv : 0.0f;
}

void CWorldCamera::LimitMaxScale(float maximum)
{
    m_maxScale = std::min(m_maxScale, maximum);
}

void CWorldCamera::Set(const vect2f& pos, float scale)
{
    m_pos = pos;
    m_scale = scale;
}

void CWorldCamera::SetPosAndTarget(const vect2f& pos)
{
    m_pos = m_targetPos = pos;
}

void CWorldCamera::SetScaleAndTarget(float scale)
{
    m_scale = m_targetScale = scale;
}

void CWorldCamera::SetMousePosition(uint16_t x, uint16_t y)
{
    m_mouseScreenPos.Set(x, y);
    m_mouseWorldPos = ScreenToWorld(x, y);
}

void CWorldCamera::Reset(const vect2f& p)
{
    const vect2f map = GetMapSize();
    const float extentX = 2.0f * std::max(p.x, map.x - p.x);
    const float extentY = 2.0f * std::max(p.y, map.y - p.y);
    const float fit = kFitShare * std::min(FitScale(static_cast<float>(m_screenWidth), extentX),
                                           FitScale(static_cast<float>(m_screenHeight), extentY));
    m_pos = m_targetPos = p;
    m_scale = m_targetScale = ClampScale(fit, m_minScale, m_maxScale);
    m_moveFlag = false;
    m_speed = kDefaultCameraSpeed;
}

void CWorldCamera::MoveTo(const vect2f& p, float scale, float speed, bool flag)
{
    m_targetPos = p;
    m_targetScale = ClampScale(scale, m_minScale, m_maxScale);
    m_speed = speed;
    m_moveFlag = flag;
}

void CWorldCamera::FocusOn(const CEntity* entity)
{
    if (entity)
        MoveTo(entity->GetPos(), kFocusScale, kDefaultCameraSpeed, false);
}

void CWorldCamera::FitToRect(const rectf& rect)
{
    const float fit = kFitShare * std::min(FitScale(static_cast<float>(m_screenWidth), rect.GetWidth()),
                                           FitScale(static_cast<float>(m_screenHeight), rect.GetHeight()));
    m_targetPos = rect.GetCentre();
    m_targetScale = ClampScale(fit, m_minScale, m_maxScale);
    m_moveFlag = false;
    m_speed = kDefaultCameraSpeed;
}

void CWorldCamera::ZoomAtPointer(int notches)
{
    if (notches == 0)
        return;
    const vect2f pointer =
        ScreenToWorld(static_cast<uint16_t>(m_mouseScreenPos.x), static_cast<uint16_t>(m_mouseScreenPos.y));
    m_targetScale = ClampScale(m_targetScale * std::pow(kZoomPerNotch, static_cast<float>(notches)),
                               m_minScale, m_maxScale);
    // The point under the pointer stays under it once the camera arrives.
    if (m_targetScale > 0.0f)
        m_targetPos = pointer + (m_pos - pointer) * m_scale / m_targetScale;
    if (m_hooks.post)
        m_hooks.post(NT_MAP_ZOOM, notches > 0 ? "in" : "out", &m_targetPos);
    ClampToMap();
    m_moveFlag = false;
    m_speed = kDefaultCameraSpeed;
    // Hover effects follow the zoom.
    PointerMoved();
}

void CWorldCamera::ClampToMap()
{
    // Only the centre is held on the map: at a side, half the view may show
    // what lies beyond it, so what stands at the very edge can be brought to
    // the middle of the screen.
    const vect2f map = GetMapSize();
    m_pos.x = Clamp(m_pos.x, 0.0f, map.x);
    m_pos.y = Clamp(m_pos.y, 0.0f, map.y);
}

void CWorldCamera::ScrollAtEdges(int dt, const CKeyBindings& keys)
{
    struct Direction
    {
        bool active;
        const char* name;
        float dx;
        float dy;
    };
    const float step = static_cast<float>(dt) / m_scale;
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
        m_pos.x += direction.dx;
        m_pos.y += direction.dy;
        if (m_hooks.post)
            m_hooks.post(NT_MAP_SCROLL, direction.name, nullptr);
        scrolled = true;
    }
    if (!scrolled)
        return;
    ClampToMap();
    m_targetPos = m_pos;
    PointerMoved();
}

void CWorldCamera::Glide(int dt)
{
    const float seconds = static_cast<float>(dt) / 1000.0f;
    const vect2f d = m_targetPos - m_pos;
    if (d.Length() < kCameraSnapPixels / m_scale)
        m_pos = m_targetPos;
    else
    {
        const float s = m_speed * seconds;
        if (!m_moveFlag)
            m_pos += d * s;
        else if (d.Length() < s)
            m_pos = m_targetPos;
        else
        {
            vect2f direction = d;
            direction.Normalize();
            m_pos += direction * s;
        }
        PointerMoved();
    }

    const float inverse = 1.0f / m_scale;
    const float e = 1.0f / m_targetScale - inverse;
    if (std::fabs(e) <= FLT_EPSILON)
        m_scale = m_targetScale;
    else
    {
        float next;
        if (!m_moveFlag)
            next = inverse + e * m_speed * seconds;
        else
        {
            const float stepSize = m_speed * kLinearZoomRate * seconds;
            next = stepSize >= std::fabs(e) ? inverse + e : inverse + (e > 0.0f ? stepSize : -stepSize);
        }
        m_scale = 1.0f / next;
        PointerMoved();
    }

    if (!m_shakeOffsets.empty())
    {
        m_pos += m_shakeOffsets.back();
        m_shakeOffsets.pop_back();
    }
    if (!m_zoomOffsets.empty())
    {
        m_scale = 1.0f / (1.0f / m_scale + m_zoomOffsets.back());
        m_zoomOffsets.pop_back();
    }

    ClampToMap();
    m_scale = Clamp(m_scale, m_minScale, m_maxScale);
}
