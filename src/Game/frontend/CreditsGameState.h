#pragma once

#include "frontend/FrontEndState.h"

// The credits: the screen file holds them all; the state slides the panels
// in, and out again on "Cancel" before returning to the menu. Any key leaves
// at once, without the slide.
class CCreditsGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "CreditsUIFile"

    CCreditsGameState(IGameStateHost* host, const CParamMap& params);

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    // Clears the stencil buffer only, then draws the screen.
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

protected:
    void RunPendingAction(const std::string& action) override;
};
