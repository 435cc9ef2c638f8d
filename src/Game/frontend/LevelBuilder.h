#pragma once

#include <atomic>
#include <memory>

class CGameState;
class CParamMap;
class IGameStateHost;

// What the level loading screen needs of the level it builds, so the screen
// can be driven by a small stand-in in tests and by the game world in play.
class ILevelBuilder
{
public:
    virtual ~ILevelBuilder() = default;

    // On the "LOADWORLD" thread, never touching GL: builds the level from its
    // launch parameters, writing how far it has come (0 to 1) into progress.
    // A level that cannot be built comes back marked failed (HasFailed), not
    // null; null only when there is nothing at all to hand over.
    virtual std::unique_ptr<CGameState> Build(IGameStateHost* host, const CParamMap& params,
                                              std::atomic<float>& progress) = 0;
    // On the main thread, once per step after the build: renders one more
    // part of the level's map texture; false once nothing remains.
    virtual bool ContinueMapCaching(CGameState& level) = 0;
};
