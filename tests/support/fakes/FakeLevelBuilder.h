#pragma once

#include "engine/Clock.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "frontend/LevelBuilder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// What a test tells the fake builder and sees of its build. It outlives the
// builder, which the loading screen owns, and is shared with the "LOADWORLD"
// thread: the flags are atomics, the rest is written by the thread before it
// raises finished, or by the test before it raises release.
struct LevelBuildControl
{
    enum Outcome
    {
        BUILT,
        FAILED,
        NOTHING
    };
    // The build waits for release once it has started.
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    Outcome outcome = BUILT;
    // Makes the level handed over (BUILT or FAILED); without it the build
    // hands nothing back whatever the outcome.
    std::function<std::unique_ptr<CGameState>(IGameStateHost*, const CParamMap&)> makeLevel;
    // Runs on the thread once released, before the level is made.
    std::function<void()> atEnd;
    float startProgress = 0.5f; // what the build reports while it waits
    int cachingParts = 0;       // parts of the map texture still to render
    int cachingCalls = 0;
    std::string seenLevelFile;
    CGameState* built = nullptr;
};

// A level builder the test holds: it starts at half way (or where the
// control says), waits for the
// test's release and hands over what the control says.
class CFakeLevelBuilder : public ILevelBuilder
{
public:
    explicit CFakeLevelBuilder(LevelBuildControl& control) : m_control(control) {}

    std::unique_ptr<CGameState> Build(IGameStateHost* host, const CParamMap& params,
                                      std::atomic<float>& progress) override
    {
        m_control.seenLevelFile = params.GetParam("LevelFile");
        progress = m_control.startProgress;
        m_control.started = true;
        while (!m_control.release)
            SleepMs(1);
        if (m_control.atEnd)
            m_control.atEnd();
        progress = 1.0f;
        std::unique_ptr<CGameState> level;
        if (m_control.outcome != LevelBuildControl::NOTHING && m_control.makeLevel)
        {
            level = m_control.makeLevel(host, params);
            level->SetFailed(m_control.outcome == LevelBuildControl::FAILED);
            m_control.built = level.get();
        }
        m_control.finished = true;
        return level;
    }
    bool ContinueMapCaching(CGameState&) override
    {
        ++m_control.cachingCalls;
        return m_control.cachingParts-- > 0;
    }

private:
    LevelBuildControl& m_control;
};
