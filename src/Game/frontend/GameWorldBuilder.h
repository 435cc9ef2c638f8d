#pragma once

#include "frontend/LevelBuilder.h"

// Builds levels as the game plays them: a CGameWorld from the launch
// parameters.
//
// Stand-in: the world does not render its map texture in parts yet, so
// ContinueMapCaching reports at once that nothing remains; the world's own
// caching call belongs here once it exists.
class CGameWorldBuilder : public ILevelBuilder
{
public:
    std::unique_ptr<CGameState> Build(IGameStateHost* host, const CParamMap& params,
                                      std::atomic<float>& progress) override;
    bool ContinueMapCaching(CGameState& level) override;
};
