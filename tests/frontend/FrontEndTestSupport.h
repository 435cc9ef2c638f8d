#pragma once

#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "frontend/FrontEndSound.h"

#include <SDL.h>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace frontendtest
{
// The small screens the tests draw: a 400 x 300 page with Inkscape's
// namespaces and one layer; the widgets go between head and tail.
inline std::string SmallScreen(const std::string& widgets)
{
    return "<svg width=\"400\" height=\"300\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
           "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\">\n"
           "  <g inkscape:label=\"Main\" inkscape:groupmode=\"layer\">\n" +
           widgets + "  </g>\n</svg>\n";
}

// A state the host builds for any kind a screen asks for; it only remembers
// its kind, so a test sees which screen came next.
class CNextScreen : public CGameState
{
public:
    CNextScreen(IGameStateHost* host, const CParamMap& params, int kind)
        : CGameState(host, params), m_kind(kind)
    {
    }
    int GetKind() const { return m_kind; }

private:
    int m_kind;
};

// The application as the screens see it, without a window: a real stack,
// options, the sound flag, and loader threads that hold a loading flag
// exactly as long as their work runs.
class CHost : public IGameStateHost
{
public:
    CHost() : m_stack(this) {}
    ~CHost() override { m_stack.DeleteAllStates(); }

    CGameStateStack& GetStateStack() override { return m_stack; }
    void GetWindowSize(int& width, int& height) const override
    {
        width = m_width;
        height = m_height;
    }
    bool HasOption(const std::string& name) const override { return m_options.count(name) != 0; }
    bool IsSoundOn() const override { return m_sound; }
    bool StartLoaderThread(CThread& thread, const std::string& name, std::function<void()> work,
                           size_t stackBytes) override
    {
        m_threadNames.push_back(name);
        if (m_refuseThreads)
            return false;
        m_loading = true;
        const bool started = thread.Start(
            name,
            [this, work]()
            {
                work();
                m_loading = false;
            },
            stackBytes);
        if (!started)
            m_loading = false;
        return started;
    }
    std::unique_ptr<CGameState> CreateGameState(int kind, const CParamMap& params) override
    {
        m_createdKinds.push_back(kind);
        if (m_prebuilt)
            return std::move(m_prebuilt);
        return std::make_unique<CNextScreen>(this, params, kind);
    }
    uint16_t GetWindowHeight() const override { return static_cast<uint16_t>(m_height); }
    void GetRawMousePosition(int& x, int& y) const override { x = y = 0; }
    void Quit() override { ++m_quits; }
    void ApplyStateInputFlags(bool, bool) override {}
    void OnStateSwitched() override {}
    void TickManagers(int) override {}
    void BeginStateDraw() override {}
    void EndStateDraw() override {}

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

    std::unique_ptr<CGameState> m_prebuilt;
    CGameStateStack m_stack;
    int m_width = 1280;
    int m_height = 720;
    bool m_sound = false;
    bool m_refuseThreads = false;
    std::set<std::string> m_options;
    std::vector<std::string> m_threadNames;
    std::vector<int> m_createdKinds;
    std::atomic<bool> m_loading{false};
    int m_quits = 0;
};

// Hears the sound requests of the screens while it lives.
class CSoundJournal : public IFrontEndSoundSink
{
public:
    CSoundJournal() { SetFrontEndSoundSink(this); }
    ~CSoundJournal() override { SetFrontEndSoundSink(nullptr); }
    void Play(const std::string& soundEvent) override { m_played.push_back(soundEvent); }
    void StopAll() override { m_played.push_back("<stop all>"); }

    std::vector<std::string> m_played;
};
} // namespace frontendtest
