#pragma once

#include "engine/ParamMap.h"
#include "engine/Rectf.h"
#include "engine/StateParamVisitor.h"

#include <cstdint>
#include <string>

class CGameStateStack;
class IGameStateHost;

// How a state became current (the argument of CGameState::Enter).
enum GameStateEnterMode
{
    ENTER_NEW = 0,       // pushed, or put in place of the current state
    ENTER_AFTER_POP = 1, // the states above it were popped
    ENTER_BACK = 2,      // it lies below the previous current state, nothing popped
    ENTER_FORWARD = 3,   // it lies above the previous current state
    ENTER_NONE = 4,      // only as the stack's pending mode: no switch pending
};

// The base of every screen and of the game world. The stack drives a state
// through the virtual operations below; every default does nothing (Draw and
// Update report success), so a state overrides only what it needs.
//
// Positions reach a state in window pixels with y counted from the bottom
// edge, matching the drawing projection.
class CGameState : public StateParamVisitor
{
public:
    // Keeps the host (the application, or a test's stand-in) and a copy of the
    // launch parameters.
    CGameState(IGameStateHost* host, const CParamMap& params);
    ~CGameState() override;

    // --- frame, called by the stack -------------------------------------------
    // The current state only, once per draw period (16 ms, 1000 ms in turbo).
    virtual bool Draw(int elapsedMs);
    // The current state only, once per 16 ms step.
    virtual bool Update(int stepMs);
    // Every state on the stack, current one included, once per step.
    virtual void BackgroundUpdate(int stepMs);

    // --- input, current state only --------------------------------------------
    virtual void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y);
    virtual void OnMouseMove(uint16_t x, uint16_t y);
    virtual void OnMouseWheel(int16_t x, int16_t y);
    virtual void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat);
    virtual void OnTextInput(const std::string& utf8);

    // --- lifecycle --------------------------------------------------------------
    // Every state on the stack, after the window changed size or mode.
    virtual void OnVideoModeChanged(bool fullscreen);
    // When the state becomes current; mode is a GameStateEnterMode.
    virtual void Enter(int mode);
    // Never called by the stack: the game world calls it from its destructor.
    virtual void Shutdown();
    // A message from the state directly above (CGameStateStack::SendMessageUp).
    virtual void OnMessage(const CParamMap& message);

    // --- services ---------------------------------------------------------------
    // The application, seen through the interface it offers the states (a
    // test's stand-in, or null for a headless world).
    IGameStateHost* GetApplication() const { return m_host; }
    CGameStateStack& GetStateStack() const;
    const CParamMap& GetParams() const { return m_params; }
    CParamMap& GetParams() { return m_params; }
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    // (0, width, 0, height) of the current window.
    rectf GetScreenRect() const;
    // The command-line option "debug".
    bool IsDebug() const;

    // Set when the state could not be built (a level that does not load); the
    // loading screen reads it to abandon the launch.
    bool HasFailed() const { return m_failed; }
    void SetFailed(bool failed) { m_failed = failed; }
    // The two flags below are applied each time the state becomes current, not
    // while it stays current.
    bool GetMouseGrab() const { return m_mouseGrab; }
    void SetMouseGrab(bool grab) { m_mouseGrab = grab; }
    bool GetHideSystemCursor() const { return m_hideSystemCursor; }
    void SetHideSystemCursor(bool hide) { m_hideSystemCursor = hide; }

private:
    IGameStateHost* m_host;
    CParamMap m_params;
    bool m_hideSystemCursor = false;
    bool m_mouseGrab = false;
    bool m_failed = false;
};
