/*
 * Owns a screen's widget container, forwards the mouse to it and runs the transition that derived
 * screens share. TransitionIn and TransitionOut slide the panels and set a countdown, which moves
 * only when a derived Update calls StepTransition. The notice functions look their dialog up by
 * name on each call, so they hold no pointer that ReloadScreen could leave stale.
 */
#include "frontend/FrontEndState.h"

#include "engine/ConstantManager.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "frontend/FrontEndSound.h"
#include "render/GL.h"
#include "ui/UIGroup.h"
#include "ui/UITextRect.h"

namespace
{
// Easings of the shared transition: panels decelerate in and accelerate out.
const int kSlideInEasing = EASE_QUART_OUT;
const int kSlideOutEasing = EASE_QUART_IN;
const char* const kTransitionSound = "UIMenuTransition";
const char* const kNoticeDialog = "NoticeDialog";
const int kNoticeLines = 3;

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
    // The countdown outlasts the slide by 20 ms, 520 against 500, and an action still waiting has
    // just been dropped.
    m_transitionLength = m_transitionTime = kSlideInCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

void CFrontEndState::TransitionOut(const std::string& action)
{
    SlidePanels("hidden", kSlideOutMs, kSlideOutEasing);
    // An empty action slides the panels out but runs nothing, since StepTransition reads an empty
    // string as no action.
    m_pendingAction = action;
    m_transitionLength = m_transitionTime = kSlideOutCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

void CFrontEndState::SlidePanels(const char* position, int durationMs, int easing)
{
    m_ui.TransitionChildrenTo(position, durationMs, easing);
}

bool CFrontEndState::StepTransition(int elapsedMs)
{
    // In steps of 16 ms the 320 ms of a slide out reach zero on the twentieth call, which runs the
    // action.
    m_transitionTime -= elapsedMs;
    if (m_transitionTime > 0)
        return false;
    m_transitionTime = 0;
    if (m_pendingAction.empty())
        return false;
    // Still pending while it runs, so nothing it sets off is taken as a
    // second action; emptied afterwards.
    const std::string action = m_pendingAction;
    RunPendingAction(action);
    // RunPendingAction must not start another TransitionOut, because the action it sets would be
    // emptied here.
    m_pendingAction.clear();
    return true;
}

void CFrontEndState::RunPendingAction(const std::string&) {}

void ResetFrontEndDrawState(bool keepStencil)
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Colours arrive already multiplied by their alpha, so the source factor is one:
    // half-transparent white is 0.5 in all four channels and gives 0.5 over black.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    if (!keepStencil)
        glDisable(GL_STENCIL_TEST);
}

void CFrontEndState::ShowNotice(const std::string& heading, const std::vector<std::string>& lines)
{
    std::string logged = heading;
    for (const std::string& line : lines)
        logged += " " + line;
    CLog::GetInstance().Printf("Notice: %s", logged.c_str());
    CUIGroup* dialog = m_ui.GetChild(kNoticeDialog)->ToCUIGroup();
    if (!dialog)
        return;
    if (CUITextRect* text = dialog->GetChild("NoticeDialogHeading")->ToCUITextRect())
        text->SetText(heading);
    // Every line is written, so a shorter notice leaves nothing of the last one: with two lines
    // given, the third is blanked. Lines past the third appear only in the log.
    for (int i = 0; i < kNoticeLines; ++i)
    {
        CUITextRect* text = dialog->GetChild("NoticeDialogLine" + std::to_string(i))->ToCUITextRect();
        if (text)
            text->SetText(i < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(i)] : std::string());
    }
    dialog->SetVisible(true);
}

bool CFrontEndState::HandleNoticeEvent(const std::string& text)
{
    if (text != "CloseNotice")
        return false;
    PlayFrontEndSound("UIMenuClick");
    m_ui.GetChild(kNoticeDialog)->SetVisible(false);
    // The dialog goes away without a mouse move, so the position is sent again.
    GetStateStack().ResendMousePosition();
    return true;
}

bool CFrontEndState::IsNoticeShown()
{
    // A screen without the dialog shows no notice (the placeholder counts as visible).
    CUIElement* dialog = m_ui.GetChild(kNoticeDialog);
    return !m_ui.IsPlaceholder(dialog) && dialog->IsVisible();
}
