#pragma once

#include "engine/Thread.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CGameState;
class CGameStateStack;
class CParamMap;
class CVideoModeVisitor;

// What the game-state stack and the states need of the application, so that
// neither reaches up into it. The application implements it with SDL, GL and
// the resource managers; tests give the stack a plain object and drive it
// with made-up time, without a window.
class IGameStateHost
{
public:
    virtual ~IGameStateHost() = default;

    // --- for the states ----------------------------------------------------------
    // The stack that holds the states.
    virtual CGameStateStack& GetStateStack() = 0;
    // The window's size in pixels.
    virtual void GetWindowSize(int& width, int& height) const = 0;
    // A named command-line option ("debug", "nointro", ...).
    virtual bool HasOption(const std::string& name) const = 0;
    // Sound is on for this run (off with "-nosound" or by the preferences).
    virtual bool IsSoundOn() const { return false; }
    // Raised by a loading screen as it starts its loader thread, lowered when
    // the loading is over: while it is up the run loop outlives a quit
    // request. Any thread may call it.
    virtual void SetLoading(bool /*loading*/) {}
    // Starts a loader thread ("LOADREC", "LOADWORLD"). False (logged) when no
    // thread started.
    virtual bool StartLoaderThread(CThread& thread, const std::string& name, std::function<void()> work,
                                   size_t stackBytes = 0)
    {
        return thread.Start(name, std::move(work), stackBytes);
    }

    // --- the display (the options screen) ---------------------------------------
    // Changes the window at once and tells every state (OnVideoModeChanged); a
    // failure is logged and the window keeps what it could get. Nothing here.
    virtual void SwitchVideoMode(int /*width*/, int /*height*/, bool /*fullscreen*/) {}
    // Walks the usable display modes (see CVideoModeVisitor). None here.
    virtual void EnumerateVideoModes(CVideoModeVisitor& /*visitor*/) const {}
    // Swap interval 1 with VSync, 0 without. Nothing here.
    virtual void SetSwapInterval(bool /*vsync*/) {}

    // --- for the stack -----------------------------------------------------------

    // Builds the state of a kind (GameStateKind), or returns null with a log
    // line when that kind cannot be built.
    virtual std::unique_ptr<CGameState> CreateGameState(int kind, const CParamMap& params) = 0;
    // The window height, for turning y around to count from the bottom edge.
    virtual uint16_t GetWindowHeight() const = 0;
    // The mouse position in window pixels, y from the top edge.
    virtual void GetRawMousePosition(int& x, int& y) const = 0;
    // The last state is gone: end the run.
    virtual void Quit() = 0;
    // A state became current: hold or free the mouse, hide or show the cursor.
    virtual void ApplyStateInputFlags(bool mouseGrab, bool hideSystemCursor) = 0;
    // A switch was applied: managers drop per-state suspensions (the texture
    // manager gives idle textures back again).
    virtual void OnStateSwitched() = 0;
    // The per-step ticks of music, sound, audio engine and texture manager.
    virtual void TickManagers(int stepMs) = 0;
    // Frames drawn per second lately, for the debug overlays; 0 without a window.
    virtual float GetFramesPerSecond() const { return 0.0f; }
    // Around the current state's draw: a fresh model-view matrix, then a flush.
    virtual void BeginStateDraw() = 0;
    virtual void EndStateDraw() = 0;
};
