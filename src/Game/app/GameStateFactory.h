#pragma once

#include <memory>

class IGameStateHost;
class CGameState;
class CParamMap;

// Builds the game state of a kind (GameStateKind) with the host (the
// application) and a
// copy of the parameters. A kind whose screen is not in the game yet, or a
// number outside the kinds, gives null and one log line.
std::unique_ptr<CGameState> CreateGameStateOfKind(IGameStateHost* host, int kind, const CParamMap& params);
