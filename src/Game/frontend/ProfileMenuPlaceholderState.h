#pragma once

#include "engine/GameState.h"

// A stand-in for the profile selection screen (kind 14), which follows the
// intro, until the real screen is built: it shows the loading screen's dark
// backdrop and ends the run on Escape. Closing the window ends the run as
// always.
class CProfileMenuPlaceholderState : public CGameState
{
public:
    CProfileMenuPlaceholderState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
};
