/*
 * Runs the end pages as a cycle of showing, covering and revealing, stepped by Update on the
 * counter m_fade. Input reaches Advance, which starts a cover only from a shown page; Update turns
 * the page when that fade ends and then uncovers the new one. The state begins in the covering
 * phase with the counter at zero, so the first Update already brings in Page1.
 */
#include "frontend/EndgameState.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "render/GL.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"

#include <string>

const char* const CEndgameState::kScreenConstant = "EndgameUIFile";

namespace
{
std::string PageName(int page)
{
    return "Page" + std::to_string(page);
}
} // namespace

CEndgameState::CEndgameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
}

void CEndgameState::Enter(int)
{
    ResetFrontEndDrawState(true);
    CLog::GetInstance().Write("End pages entered");
    CMusicPlayer::GetInstance().PlayPlayList("Menu", true);
}

bool CEndgameState::Draw(int elapsedMs)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

void CEndgameState::OnMouseButton(int, bool, uint16_t, uint16_t)
{
    Advance();
}

void CEndgameState::OnKey(int32_t, uint16_t, bool, bool)
{
    Advance();
}

void CEndgameState::Advance()
{
    // A click reports its press and its release; a release that arrives during the fades is
    // dropped here and turns no second page.
    if (m_phase != PHASE_SHOWING)
        return;
    m_phase = PHASE_COVERING;
    m_fade = CClampedCounter(kCoverInMs, kCoverInMs);
}

void CEndgameState::ColourCover(float factor)
{
    const CColour swatch = GetUI().GetSwatchColour("Cover");
    GetUI().GetChild("Cover")->SetColour(swatch * factor);
}

bool CEndgameState::TurnPage()
{
    CUIParent& ui = GetUI();
    // The count starts at 0, so the first call hides "Page0" and shows "Page1".
    ui.GetChild(PageName(m_page))->SetVisible(false);
    ++m_page;
    const std::string name = PageName(m_page);
    CUIElement* next = ui.GetChild(name);
    next->SetVisible(true);
    // The placeholder answers for a name the screen lacks: the pages are over.
    return !ui.IsPlaceholder(next) && next->GetName() == name;
}

bool CEndgameState::Update(int stepMs)
{
    const float maximum = static_cast<float>(m_fade.GetMaximum());
    switch (m_phase)
    {
    case PHASE_COVERING:
        // With 250 of 1000 ms left the cover stands at 1 - 0.25 = 0.75; when revealing, 125 of 500
        // ms left gives 0.25.
        ColourCover(maximum > 0.0f ? 1.0f - m_fade.GetValue() / maximum : 1.0f);
        if (m_fade.GetValue() <= 0 || m_fade.Add(-stepMs))
        {
            m_phase = PHASE_REVEALING;
            m_fade = CClampedCounter(kCoverOutMs, kCoverOutMs);
            if (!TurnPage())
                GetStateStack().PopCurrent();
        }
        break;
    case PHASE_REVEALING:
        ColourCover(maximum > 0.0f ? m_fade.GetValue() / maximum : 0.0f);
        if (m_fade.Add(-stepMs))
            m_phase = PHASE_SHOWING;
        break;
    default:
        break;
    }
    GetUI().Update(stepMs);
    return true;
}
