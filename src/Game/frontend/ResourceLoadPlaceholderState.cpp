/*
 * Keeps a plain backdrop on screen until Escape: Enter sets the GL state and logs how to quit,
 * Draw clears the window on each call, and OnKey takes the state off the stack.
 */
#include "frontend/ResourceLoadPlaceholderState.h"

#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "render/GL.h"

#include <SDL.h>

namespace
{
// The loading screen's dark blue-grey backdrop.
const float kBackdrop[3] = {0.05f, 0.07f, 0.09f};
} // namespace

CResourceLoadPlaceholderState::CResourceLoadPlaceholderState(IGameStateHost* host, const CParamMap& params)
    : CGameState(host, params)
{
}

void CResourceLoadPlaceholderState::Enter(int)
{
    // What every state sets up on entry: textures and premultiplied blending.
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Premultiplied colours already carry their alpha, so the source factor is GL_ONE;
    // GL_SRC_ALPHA would apply it twice and darken soft edges.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    CLog::GetInstance().Write(
        "Resource loading placeholder entered: press Escape or close the window to quit");
}

bool CResourceLoadPlaceholderState::Draw(int)
{
    glClearColor(kBackdrop[0], kBackdrop[1], kBackdrop[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

void CResourceLoadPlaceholderState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (key == SDLK_ESCAPE && pressed)
        GetStateStack().PopCurrent();
}
