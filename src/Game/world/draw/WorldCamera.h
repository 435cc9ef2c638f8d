#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "script/NotificationType.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CEntity;
class CKeyBindings;
class CVectorMap;

// The level's camera: where the screen looks (a world point at the screen's
// centre and a scale in screen pixels per world unit), where it glides to, the
// screen it looks through, the pointer's place on it, and the shake that
// explosions give it. Owned by the world (CGameWorld::GetCamera).
//
// Screen coordinates count y upwards from the window's bottom. The camera has
// no scale (0) until the level start gives it one; every conversion then
// collapses onto the camera position instead of running off to infinity.
// Main thread only.
class CWorldCamera
{
public:
    // What the camera tells the world: its scroll and zoom go onto the level's
    // bus (NT_MAP_SCROLL, NT_MAP_ZOOM), and when the point under a still
    // pointer moves, hover effects must follow (the state stack resends the
    // pointer's position).
    struct Hooks
    {
        std::function<void(NotificationType type, const std::string& text, const vect2f* position)> post;
        std::function<void()> pointerMoved;
    };

    // Reads the scale limits "CameraMaxScale" and "CameraMinScale" from the
    // constants. The map must outlive the camera. Scrolling, gliding and
    // zooming keep the camera's centre on the map's rectangle
    // [0, width] x [0, height]; the view around it may reach past a side.
    CWorldCamera(const CVectorMap& map, Hooks hooks);

    // --- the screen -----------------------------------------------------------------------
    // The window size in pixels; a headless world keeps what SetScreenSize gave.
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int width, int height);

    // --- coordinate conversions -------------------------------------------------------------
    // Screen halves are taken by integer division.
    vect2f ScreenToWorld(uint16_t x, uint16_t y) const;
    vect2f WorldToScreen(const vect2f& point) const;
    rectf GetViewRect() const;
    float ScreenToWorldLength(float pixels) const;
    float WorldToScreenLength(float length) const;
    // World units per pixel; 0 before the camera has a scale.
    float GetInvScale() const;

    // --- where the camera is and goes ----------------------------------------------------------
    const vect2f& GetPos() const { return m_pos; }
    float GetScale() const { return m_scale; }
    const vect2f& GetTargetPos() const { return m_targetPos; }
    float GetTargetScale() const { return m_targetScale; }
    // The glide speed and kind of the last move: false glides a share of the
    // way each second, true moves linearly.
    float GetSpeed() const { return m_speed; }
    bool GetMoveFlag() const { return m_moveFlag; }
    float GetMinScale() const { return m_minScale; }
    float GetMaxScale() const { return m_maxScale; }
    // Lowers the maximum scale (the world detail setting on entry).
    void LimitMaxScale(float maximum);
    // Whether the level start gave the camera (and its target) a scale: until
    // then the step leaves camera and listener alone.
    bool HasScale() const { return m_scale > 0.0f && m_targetScale > 0.0f; }

    // Sets the camera itself, leaving the target (tests, drawing set-ups).
    void Set(const vect2f& pos, float scale);
    // Puts camera and target at the point, or at the scale (the level's
    // "Camera" object).
    void SetPosAndTarget(const vect2f& pos);
    void SetScaleAndTarget(float scale);
    // Centres on p, with the whole map on screen around it.
    void Reset(const vect2f& p);
    // Sets the target (scale clamped to the limits); the step glides there.
    void MoveTo(const vect2f& p, float scale, float speed, bool flag);
    // A glide to the entity at scale 10; nothing for null.
    void FocusOn(const CEntity* entity);
    // Targets the rectangle's centre at a scale that fits it on screen.
    void FitToRect(const rectf& rect);
    // The mouse wheel: zooms by 1.25 per notch about the point under the pointer.
    void ZoomAtPointer(int notches);

    // --- the step (main thread, once per step while the game menu is closed) ------------------
    // The pointer at a window edge, or a held scroll key ("ScrollLeft" ...),
    // moves the camera dt / scale units that way.
    void ScrollAtEdges(int dt, const CKeyBindings& keys);
    // Moves the camera towards its target, takes one shake and one zoom
    // offset, and clamps position and scale.
    void Glide(int dt);

    // --- the pointer, as the last mouse-motion record left it -------------------------------------
    const vect2f& GetMouseScreenPos() const { return m_mouseScreenPos; }
    const vect2f& GetMouseWorldPos() const { return m_mouseWorldPos; }
    // Both positions from a window pixel.
    void SetMousePosition(uint16_t x, uint16_t y);
    // Only the screen position (the raw pointer on entry); the world position
    // waits for the next motion.
    void SetMouseScreenPos(const vect2f& pos) { m_mouseScreenPos = pos; }

    // --- shake ------------------------------------------------------------------------------
    // Explosions ask for a shake: strength fades with the distance (10 units
    // per e) outside the view and merges into a shake in progress; one offset
    // per step. Draws from the simulation generator, also for no steps.
    void Shake(float strength, int steps, const vect2f& position);
    // The step takes one offset off the back of each list per step.
    const std::vector<vect2f>& GetShakeOffsets() const { return m_shakeOffsets; }
    const std::vector<float>& GetZoomOffsets() const { return m_zoomOffsets; }
    void AddShake(const vect2f& offset) { m_shakeOffsets.push_back(offset); }
    void AddZoomOffset(float inverseScale) { m_zoomOffsets.push_back(inverseScale); }

private:
    // A scale the conversions can divide by: before the level start gives
    // the camera one, every conversion collapses onto the camera position
    // rather than running off to infinity.
    bool HasUsableScale() const;
    vect2f GetMapSize() const;
    void ClampToMap();
    void PointerMoved() const;

    const CVectorMap& m_map;
    Hooks m_hooks;
    int m_screenWidth;
    int m_screenHeight;
    vect2f m_pos;
    float m_scale = 0.0f;
    vect2f m_targetPos;
    float m_targetScale = 0.0f;
    float m_speed = 20.0f;
    bool m_moveFlag = false;
    float m_maxScale;
    float m_minScale;
    vect2f m_mouseScreenPos;
    vect2f m_mouseWorldPos;
    std::vector<vect2f> m_shakeOffsets;
    std::vector<float> m_zoomOffsets;
};
