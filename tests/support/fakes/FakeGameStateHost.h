#pragma once

#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"

#include <SDL.h>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A state that only remembers the kind it was built for, so that a test sees
// which screen a state asked for next without building that screen.
class CStandInState : public CGameState
{
public:
    CStandInState(IGameStateHost* host, const CParamMap& params, int kind)
        : CGameState(host, params), m_kind(kind)
    {
    }
    int GetKind() const { return m_kind; }

private:
    int m_kind;
};

// The application as the stack and the states see it, without a window: a
// real stack of its own, command-line options, a window size, the sound flag,
// the loading flag as the states set it, and loader threads (which a test
// may refuse). Every call the stack makes of its owner is recorded.
//
// A kind is built, in this order, from a state the test handed over (Push),
// from the factory a test registered for it, as a stand-in that remembers its
// kind (when m_standInForEveryKind is on), or not at all (null, as the
// application answers a kind it cannot build).
class CFakeGameStateHost : public IGameStateHost
{
public:
    // The window is 1280 x 720 unless given.
    explicit CFakeGameStateHost(std::set<std::string> options = {}, int width = 1280, int height = 720)
        : m_stack(this), m_width(width), m_height(height), m_options(std::move(options))
    {
    }
    // States leave while their host still answers them.
    ~CFakeGameStateHost() override { m_stack.DeleteAllStates(); }

    // --- for the states ------------------------------------------------------------
    CGameStateStack& GetStateStack() override { return m_stack; }
    void GetWindowSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    bool HasOption(const std::string& name) const override { return m_options.count(name) != 0; }
    bool IsSoundOn() const override { return m_sound; }
    void SetLoading(bool loading) override
    {
        m_loading = loading;
        ++m_loadingCalls;
    }
    bool StartLoaderThread(CThread& thread, const std::string& name, std::function<void()> work,
                           size_t stackBytes) override
    {
        m_threadNames.push_back(name);
        if (m_refuseThreads)
            return false;
        return thread.Start(name, std::move(work), stackBytes);
    }

    // --- for the stack -------------------------------------------------------------
    std::unique_ptr<CGameState> CreateGameState(int kind, const CParamMap& params) override
    {
        m_createdKinds.push_back(kind);
        if (m_prebuilt)
            return std::move(m_prebuilt);
        auto factory = m_factories.find(kind);
        if (factory != m_factories.end())
            return factory->second(params);
        if (m_standInForEveryKind)
            return std::make_unique<CStandInState>(this, params, kind);
        return nullptr;
    }
    uint16_t GetWindowHeight() const override { return static_cast<uint16_t>(m_height); }
    void GetRawMousePosition(int& x, int& y) const override
    {
        x = m_mouseX;
        y = m_mouseY;
    }
    void Quit() override { ++m_quits; }
    void ApplyStateInputFlags(bool mouseGrab, bool hideSystemCursor) override
    {
        m_inputFlags.emplace_back(mouseGrab, hideSystemCursor);
    }
    void OnStateSwitched() override { ++m_stateSwitches; }
    void TickManagers(int) override { ++m_managerTicks; }
    void BeginStateDraw() override { ++m_drawsBegun; }
    void EndStateDraw() override { ++m_drawsEnded; }

    // --- driving the stack -----------------------------------------------------------
    // Pushes a state built by the test as if the stack had built it for the
    // kind: current at once on an empty stack, else at the next step.
    template <class State> State* Push(int kind, std::unique_ptr<State> state)
    {
        State* raw = state.get();
        m_prebuilt = std::move(state);
        m_stack.PushAndSwitch(kind);
        return raw;
    }
    // One 16 ms pass of the stack: pending switch, update, background ticks.
    void Step() { m_stack.Update(CGameStateStack::kStepMs); }
    // Steps (giving loader threads a moment each time) until done says so;
    // false when it never did. The bound only guards a loaded machine.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 20000)
    {
        for (int i = 0; i < maxSteps; ++i)
        {
            if (done())
                return true;
            Step();
            SDL_Delay(1);
        }
        return done();
    }
    // Whether the mouse was held, at each state that became current.
    std::vector<bool> MouseGrabs() const
    {
        std::vector<bool> grabs;
        for (const auto& flags : m_inputFlags)
            grabs.push_back(flags.first);
        return grabs;
    }

    // --- what a test sets --------------------------------------------------------------
    std::unique_ptr<CGameState> m_prebuilt;
    std::map<int, std::function<std::unique_ptr<CGameState>(const CParamMap&)>> m_factories;
    bool m_standInForEveryKind = false;
    CGameStateStack m_stack;
    int m_width;
    int m_height;
    int m_mouseX = 0;
    int m_mouseY = 0;
    bool m_sound = false;
    bool m_refuseThreads = false;
    std::set<std::string> m_options;

    // --- what the host was asked -------------------------------------------------------
    std::vector<std::string> m_threadNames;
    std::vector<int> m_createdKinds;
    std::atomic<bool> m_loading{false};
    std::atomic<int> m_loadingCalls{0};
    int m_quits = 0;
    std::vector<std::pair<bool, bool>> m_inputFlags; // (mouse grab, hide cursor) per switch
    int m_stateSwitches = 0;
    int m_managerTicks = 0;
    int m_drawsBegun = 0;
    int m_drawsEnded = 0;
};
