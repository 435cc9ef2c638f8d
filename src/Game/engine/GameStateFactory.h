#pragma once

#include <memory>

class CApplication;
class CGameState;
class CParamMap;

// Builds the game state of a kind (GameStateKind) with the application and a
// copy of the parameters. A kind whose screen is not in the game yet, or a
// number outside the kinds, gives null and one log line.
std::unique_ptr<CGameState> CreateGameStateOfKind(CApplication* application, int kind,
                                                  const CParamMap& params);
