#pragma once

// Stand-ins for the mission's neighbours: the mutation manager's tally, the
// capture effects, a state that records the messages sent to it, and a host
// whose stack can hold a given world above that state.

#include "OptionsHost.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "world/CaptureEffects.h"
#include "world/GameWorld.h"
#include "world/MutationTally.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFakeTally : public IMutationTally
{
public:
    bool CountCapture(bool captured) override
    {
        pointsHeld += captured ? 1 : -1;
        if (pointsHeld <= maxPointsHeld)
            return false;
        maxPointsHeld = pointsHeld;
        return true;
    }
    int GetPointsHeld() const override { return pointsHeld; }
    int GetMaxPointsHeld() const override { return maxPointsHeld; }
    bool GetIsMutationActive(int mutation) const override { return mutation == activeMutation; }
    std::string GetMutationIdList() const override { return "3,7"; }
    std::vector<std::pair<std::string, float>> GetMutationScores() const override { return scores; }
    void AddNotice(const std::string& text, bool urgent) override { notices.emplace_back(text, urgent); }

    int pointsHeld = 0;
    int maxPointsHeld = 0;
    int activeMutation = -1;
    std::vector<std::pair<std::string, float>> scores;
    std::vector<std::pair<std::string, bool>> notices;
};

class CFakeCaptureEffects : public ICaptureEffects
{
public:
    struct Wave
    {
        vect2f position;
        float radius;
        int durationMs;
    };
    void AddCaptureWave(const vect2f& position, float radius, int durationMs) override
    {
        waves.push_back({position, radius, durationMs});
    }
    std::vector<Wave> waves;
};

class CMessageLog : public CGameState
{
public:
    CMessageLog(IGameStateHost* host, std::vector<CParamMap>* log) : CGameState(host, CParamMap()), m_log(log)
    {
    }
    void OnMessage(const CParamMap& message) override { m_log->push_back(message); }

private:
    std::vector<CParamMap>* m_log;
};

// Its stack holds a message log with the world above it (PlaceWorld).
class CStackHost : public COptionsHost
{
public:
    explicit CStackHost(std::set<std::string> options = {}) : COptionsHost(std::move(options)) {}
    std::unique_ptr<CGameState> CreateGameState(int, const CParamMap&) override
    {
        if (m_next)
            return std::move(m_next);
        return std::make_unique<CMessageLog>(this, &messages);
    }
    // The stack owns the world from now on; the returned pointer stays valid
    // until the stack lets it go.
    CGameWorld* PlaceWorld(std::unique_ptr<CGameWorld> world)
    {
        CGameWorld* raw = world.get();
        GetStateStack().CreateState(0, CParamMap());
        m_next = std::move(world);
        GetStateStack().CreateState(3, CParamMap());
        return raw;
    }
    std::vector<CParamMap> messages;

private:
    std::unique_ptr<CGameState> m_next;
};
