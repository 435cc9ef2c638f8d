/*
 * Leaves the credits by two routes: a key pops the state at once, while a "Cancel" event only
 * starts the slide out under that name, and the pop waits until RunPendingAction receives the name
 * back. Update advances both the slide and the screen's elements.
 */
#include "frontend/CreditsGameState.h"

#include "engine/Log.h"

#include "engine/GameStateStack.h"
#include "frontend/FrontEndSound.h"
#include "render/GL.h"

const char* const CCreditsGameState::kScreenConstant = "CreditsUIFile";

namespace
{
const char* const kCancel = "Cancel";
} // namespace

CCreditsGameState::CCreditsGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
}

void CCreditsGameState::Enter(int)
{
    CLog::GetInstance().Write("Credits entered");
    ResetFrontEndDrawState(true);
    TransitionIn();
}

bool CCreditsGameState::Update(int stepMs)
{
    StepTransition(stepMs);
    GetUI().Update(stepMs);
    return true;
}

bool CCreditsGameState::Draw(int elapsedMs)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

void CCreditsGameState::OnKey(int32_t, uint16_t, bool, bool)
{
    // Any key, down or up: leave now, whatever slide is running.
    GetStateStack().PopCurrent();
}

void CCreditsGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    // Once an exit is under way, further clicks neither replay the sound nor restart the slide.
    if (IsActionPending())
        return;
    if (text == kCancel)
    {
        // An event without a sender leaves the screen too, just without the click.
        if (sender)
            PlayFrontEndSound("UIMenuClick");
        TransitionOut(kCancel);
    }
}

void CCreditsGameState::RunPendingAction(const std::string& action)
{
    if (action == kCancel)
    {
        PlayFrontEndSound("UIMenuTransition");
        GetStateStack().PopCurrent();
    }
}
