#pragma once

// Stand-ins for the mission's neighbours on the stack: a state that records
// the messages sent to it, and a host whose stack can hold a given world
// above that state.

#include "support/fakes/FakeGameStateHost.h"
#include "engine/GameState.h"
#include "engine/ParamMap.h"
#include "support/HeadlessWorld.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
class CStackHost : public CFakeGameStateHost
{
public:
    explicit CStackHost(std::set<std::string> options = {}, int width = 1280, int height = 720)
        : CFakeGameStateHost(std::move(options), width, height)
    {
    }
    std::unique_ptr<CGameState> CreateGameState(int, const CParamMap&) override
    {
        if (m_next)
            return std::move(m_next);
        return std::make_unique<CMessageLog>(this, &messages);
    }
    // The stack owns the world from now on; the returned pointer stays valid
    // until the stack lets it go. A template, so that only the tests that
    // place a world need its whole type.
    template <class World> World* PlaceWorld(std::unique_ptr<World, HeadlessWorldDeleter> world)
    {
        World* raw = world.get();
        GetStateStack().CreateState(0, CParamMap());
        m_next.reset(world.release());
        GetStateStack().CreateState(3, CParamMap());
        return raw;
    }
    // The same for a world the test holds only as a game state
    // (ReleaseAsState), for the tests that do not see the world's type.
    CGameState* PlaceState(std::unique_ptr<CGameState> state)
    {
        CGameState* raw = state.get();
        GetStateStack().CreateState(0, CParamMap());
        m_next = std::move(state);
        GetStateStack().CreateState(3, CParamMap());
        return raw;
    }
    std::vector<CParamMap> messages;

private:
    std::unique_ptr<CGameState> m_next;
};
