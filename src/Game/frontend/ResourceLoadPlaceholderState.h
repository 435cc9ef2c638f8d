#pragma once

#include "engine/GameState.h"

// A stand-in for the resource-loading screen (kind 7), the first state of
// every run, until the real loader with its "LOADREC" thread is built: it
// loads nothing, clears the window to the loading screen's backdrop colour and
// leaves (ending the run) on Escape. Closing the window ends the run as
// always.
class CResourceLoadPlaceholderState : public CGameState
{
public:
    CResourceLoadPlaceholderState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
};
