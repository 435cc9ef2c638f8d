#pragma once

#include "frontend/LevelBuilder.h"

// Builds levels as the game plays them: a CGameWorld from the launch
// parameters, and its cached level texture one part per call on the main
// thread, which owns the GL context.
class CGameWorldBuilder : public ILevelBuilder
{
public:
    std::unique_ptr<CGameState> Build(IGameStateHost* host, const CParamMap& params,
                                      std::atomic<float>& progress) override;
    bool ContinueMapCaching(CGameState& level) override;
};
