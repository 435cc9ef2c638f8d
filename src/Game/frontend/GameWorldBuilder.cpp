#include "frontend/GameWorldBuilder.h"

#include "world/GameWorld.h"

std::unique_ptr<CGameState> CGameWorldBuilder::Build(IGameStateHost* host, const CParamMap& params,
                                                     std::atomic<float>& progress)
{
    return std::make_unique<CGameWorld>(host, params, &progress);
}

bool CGameWorldBuilder::ContinueMapCaching(CGameState&)
{
    return false;
}
