#pragma once

#include "frontend/FrontEndState.h"

// The skirmish menu: ready-made random maps, each bound to a difficulty
// script, and the way to the custom game set-up. A random map starts through
// the level loading screen with the game type "Random".
class CSkirmishMenuGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "SkirmishMenuUIFile"
    // Where the difficulty scripts of random maps live.
    static const char* const kRandomScriptFolder; // "DATA:levels/random/"

    CSkirmishMenuGameState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The level loading screen's parameters for a random map with the script.
    static CParamMap RandomLevelParams(const std::string& script);

protected:
    void RunPendingAction(const std::string& action) override;
};
