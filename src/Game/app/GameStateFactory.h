#pragma once

#include <memory>

class IGameStateHost;
class CGameState;
class CParamMap;

// Builds the game state of a kind (GameStateKind) with the host (the
// application) and a copy of the parameters; the level (GS_WORLD) without a
// loading-progress value. A number outside the kinds gives null and one log
// line.
std::unique_ptr<CGameState> CreateGameStateOfKind(IGameStateHost* host, int kind, const CParamMap& params);
