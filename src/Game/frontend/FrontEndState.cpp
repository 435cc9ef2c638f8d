#include "frontend/FrontEndState.h"

#include "engine/ConstantManager.h"
#include "frontend/FrontEndSound.h"
#include "render/GL.h"

namespace
{
// Easings of the shared transition: panels decelerate in and accelerate out.
const int kSlideInEasing = EASE_QUART_OUT;
const int kSlideOutEasing = EASE_QUART_IN;
const char* const kTransitionSound = "UIMenuTransition";

int WidgetButton(int sdlButton)
{
    switch (sdlButton)
    {
    case 1:
        return 0; // left
    case 3:
        return 1; // right
    default:
        return 2;
    }
}
} // namespace

CFrontEndState::CFrontEndState(IGameStateHost* host, const CParamMap& params, const char* screenConstant)
    : CGameState(host, params), m_ui(this), m_screenConstant(screenConstant)
{
    ReloadScreen();
}

CFrontEndState::~CFrontEndState() = default;

void CFrontEndState::ReloadScreen()
{
    m_ui.Clear();
    const std::string file = CConstantManager::GetInstance().GetString(m_screenConstant, "");
    m_ui.LoadSVG(file, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
}

bool CFrontEndState::Draw(int)
{
    m_ui.DrawChildren();
    return true;
}

void CFrontEndState::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    m_ui.DispatchMouseButton(WidgetButton(static_cast<uint8_t>(button)), vect2f(x, y), pressed);
}

void CFrontEndState::OnMouseMove(uint16_t x, uint16_t y)
{
    m_ui.DispatchMouseMove(vect2f(x, y));
}

void CFrontEndState::OnUIEvent(std::string, CUIElement*) {}

void CFrontEndState::TransitionIn()
{
    SlidePanels("normal", kSlideInMs, kSlideInEasing);
    m_pendingAction.clear();
    m_transitionLength = m_transitionTime = kSlideInCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

void CFrontEndState::TransitionOut(const std::string& action)
{
    SlidePanels("hidden", kSlideOutMs, kSlideOutEasing);
    m_pendingAction = action;
    m_transitionLength = m_transitionTime = kSlideOutCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

void CFrontEndState::SlidePanels(const char* position, int durationMs, int easing)
{
    m_ui.TransitionChildrenTo(position, durationMs, easing);
}

void CFrontEndState::StepTransition(int elapsedMs)
{
    m_transitionTime -= elapsedMs;
    if (m_transitionTime > 0)
        return;
    m_transitionTime = 0;
    if (m_pendingAction.empty())
        return;
    // Emptied before it runs: the action may start a new transition of its own.
    const std::string action = m_pendingAction;
    m_pendingAction.clear();
    RunPendingAction(action);
}

void CFrontEndState::RunPendingAction(const std::string&) {}

void ResetFrontEndDrawState(bool keepStencil)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    if (!keepStencil)
        glDisable(GL_STENCIL_TEST);
}
