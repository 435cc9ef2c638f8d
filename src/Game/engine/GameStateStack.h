#pragma once

#include "engine/GameState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IGameStateHost;

// The kinds of game state the stack builds (CGameStateStack::CreateState).
enum GameStateKind
{
    GS_INTRO = 0,
    GS_MENU = 1,
    GS_CAMPAIGN = 2,
    GS_WORLD = 3,
    GS_CREDITS = 4,
    GS_POLY_DEBUG = 5,
    GS_LEVEL_LOADING = 6,
    GS_RESOURCE_LOADING = 7,
    GS_SCOREBOARD = 8,
    GS_OPTIONS = 9,
    GS_DEBUG_LEVELS = 10,
    GS_SKIRMISH_MENU = 11,
    GS_DAILY_CHALLENGE = 12,
    GS_CUSTOM_GAME = 13,
    GS_PROFILE_MENU = 14,
    GS_ENDGAME = 15,
    GS_KIND_COUNT = 16,
};

// The running game states, bottom (index 0) to top, one of them current. The
// simulation runs in fixed 16 ms steps that never catch up: after a stall the
// stack steps once and drops the rest of the backlog, so a slow machine runs
// the game slower instead of bunching steps. At most one picture is drawn per
// step (one per second while the world fast-forwards).
//
// Switches requested by states wait for the start of the next step, and
// removed states are deleted only then: a state may pop or replace itself from
// inside its own update or input handler and finish that call safely.
//
// Main thread only.
class CGameStateStack
{
public:
    static const int kStepMs = 16;
    static const int kDrawPeriodMs = 16;
    static const int kTurboDrawPeriodMs = 1000;

    explicit CGameStateStack(IGameStateHost* host);
    ~CGameStateStack();
    CGameStateStack(const CGameStateStack&) = delete;
    CGameStateStack& operator=(const CGameStateStack&) = delete;

    // --- frame (the application, once per pass) ----------------------------------
    // Adds elapsed time; true when a 16 ms step ran.
    bool Update(int elapsedMs);
    // Only in a pass that stepped, with the time since the previous such pass;
    // true when the current state drew (the caller then swaps buffers).
    bool Draw(int elapsedMs);
    // The resource loader that starts every run.
    void PushFirstState();
    void NotifyVideoModeChanged(bool fullscreen);
    void DeleteAllStates();
    // True while DeleteAllStates runs: no state may be sent anything then.
    bool IsDeletingAllStates() const { return m_deletingAll; }

    // --- navigation (screens, the world, scripts) ---------------------------------
    // Builds a state and puts it on top without a switch; false when the kind
    // cannot be built (nothing is added).
    bool CreateState(int kind, const CParamMap& params);
    // Builds a state on top and makes it current at the next step.
    void PushState(int kind, const CParamMap& params);
    // The same with no parameters.
    void PushAndSwitch(int kind);
    // The stack owns state from now on; it takes the current state's slot and
    // the old one is deleted at the next step.
    void ReplaceCurrent(std::unique_ptr<CGameState> state);
    // To the state below / above the current one, without popping. Callers
    // make sure that neighbour exists (HasStateAbove).
    void Back();
    void Forward();
    // Removes every state above the current one.
    void PopAboveCurrent();
    // Removes the current state and all above it; the new top becomes current
    // at the next step, or the application quits when nothing is left.
    void PopCurrent();
    // Removes the top n states.
    void RemoveTop(int n);
    // Applied at the next step; at once when there is no current state yet.
    void RequestSwitch(int index, int mode);
    bool HasStateAbove() const;
    // Hands a message to the state below the current one (the one that opened
    // it); nothing when the current state is the bottom one.
    void SendMessageUp(const CParamMap& message);
    // Null when there is no current state.
    CGameState* GetCurrentState() const;
    bool IsCurrentValid() const;
    // Fast-forward: step on every pass, draw once a second.
    bool IsTurbo() const { return m_turbo; }
    void SetTurbo(bool turbo) { m_turbo = turbo; }
    // Set while a loader thread fills the managers: the stack then stops
    // ticking music, sound, audio engine and textures.
    void SetManagersPaused(bool paused) { m_managersPaused = paused; }
    bool AreManagersPaused() const { return m_managersPaused; }

    // --- input (the application) -----------------------------------------------
    // y from the top edge; the state receives it from the bottom edge.
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y);
    // y already counted from the bottom edge.
    void OnMouseMotion(uint16_t x, uint16_t y);
    void OnMouseWheel(int16_t x, int16_t y);
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat);
    void OnTextInput(const std::string& utf8);
    // Gives the current state the mouse position now, without waiting for a
    // motion event (screens and the world call it when they are entered).
    void ResendMousePosition();

    // --- inspection -------------------------------------------------------------
    int GetStateCount() const { return static_cast<int>(m_states.size()); }
    CGameState* GetState(int index) const;
    int GetCurrentIndex() const { return m_current; }
    bool IsSwitchPending() const { return m_pendingMode != ENTER_NONE; }
    int GetStepTime() const { return m_stepTime; }
    int GetDrawTime() const { return m_drawTime; }

private:
    void ApplyPendingSwitch();
    void ActivateState(int index, int mode);
    void DeleteDiscarded();
    void Discard(std::unique_ptr<CGameState> state);

    IGameStateHost* m_host;
    std::vector<std::unique_ptr<CGameState>> m_states;
    std::vector<std::unique_ptr<CGameState>> m_discarded;
    bool m_deletingAll = false;
    int m_current = -1;
    int m_pendingIndex = -1;
    int m_pendingMode = ENTER_NONE;
    int m_drawTime = 0;
    int m_stepTime = 0;
    bool m_turbo = false;
    bool m_managersPaused = false;
};
