#pragma once

#include <memory>

class IGameStateHost;
class CGameState;
class CParamMap;

// Builds the game state of a kind (GameStateKind) with the host (the
// application) and a copy of the parameters. The level (GS_WORLD), which the
// level loader builds, and a number outside the kinds give null and one log
// line.
std::unique_ptr<CGameState> CreateGameStateOfKind(IGameStateHost* host, int kind, const CParamMap& params);
