#pragma once

#include <atomic>
#include <memory>

class CGameState;
class CGameWorld;
class CParamMap;
class IGameStateHost;

// The level as the front end sees it: a game state it makes from the launch
// parameters and hands to the stack, without knowing the world's own class.

// Builds the whole level (see CGameWorld's constructor); a level that cannot
// be built comes back failed (HasFailed). loadProgress, when given, receives
// the loading fraction and must outlive the call.
std::unique_ptr<CGameState> MakeGameWorld(IGameStateHost* host, const CParamMap& params,
                                          std::atomic<float>* loadProgress);

// One more piece of the level's cached level texture, on the main thread;
// true while work is left. False for a state MakeGameWorld did not make.
bool ContinueLevelTexture(CGameState& level);

// The level as a game state, for the service makers that are handed the world
// but only need the state it runs as.
CGameState& GameStateOf(CGameWorld& world);
