/*
 * Fills the window with one dark colour and asks the host to quit on Escape; Enter prepares the
 * draw state and logs how to leave.
 */
#include "frontend/ProfileMenuPlaceholderState.h"

#include "engine/GameStateHost.h"
#include "engine/Log.h"
#include "frontend/FrontEndState.h"
#include "render/GL.h"

#include <SDL.h>

namespace
{
const float kBackdrop[3] = {0.05f, 0.07f, 0.09f};
} // namespace

CProfileMenuPlaceholderState::CProfileMenuPlaceholderState(IGameStateHost* host, const CParamMap& params)
    : CGameState(host, params)
{
}

void CProfileMenuPlaceholderState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Write(
        "Profile selection placeholder entered: press Escape or close the window to quit");
}

bool CProfileMenuPlaceholderState::Draw(int)
{
    glClearColor(kBackdrop[0], kBackdrop[1], kBackdrop[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

// Only the press counts, so letting go of an Escape held since an earlier screen does not end the
// run.
void CProfileMenuPlaceholderState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    // The screens below (intro, loader) have nothing left to show.
    if (key == SDLK_ESCAPE && pressed)
        GetHost()->Quit();
}
