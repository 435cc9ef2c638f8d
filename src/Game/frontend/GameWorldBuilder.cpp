/*
 * Passes both building steps on to the world's own functions; Build hands over the address of
 * progress, which must outlive the build.
 */
#include "frontend/GameWorldBuilder.h"

#include "engine/GameState.h"
#include "world/level/GameWorldMaker.h"

std::unique_ptr<CGameState> CGameWorldBuilder::Build(IGameStateHost* host, const CParamMap& params,
                                                     std::atomic<float>& progress)
{
    return MakeGameWorld(host, params, &progress);
}

bool CGameWorldBuilder::ContinueMapCaching(CGameState& level)
{
    return ContinueLevelTexture(level);
}
