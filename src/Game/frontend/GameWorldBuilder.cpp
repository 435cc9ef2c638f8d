#include "frontend/GameWorldBuilder.h"

#include "world/GameWorld.h"

std::unique_ptr<CGameState> CGameWorldBuilder::Build(IGameStateHost* host, const CParamMap& params,
                                                     std::atomic<float>& progress)
{
    return std::make_unique<CGameWorld>(host, params, &progress);
}

bool CGameWorldBuilder::ContinueMapCaching(CGameState& level)
{
    // Only this builder makes the levels it is handed back.
    CGameWorld* world = dynamic_cast<CGameWorld*>(&level);
    return world && world->PrepareLevelTexture();
}
