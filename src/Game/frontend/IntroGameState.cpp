#include "frontend/IntroGameState.h"

#include "engine/GameStateStack.h"
#include "engine/StartupTimeline.h"
#include "frontend/FrontEndSound.h"
#include "frontend/FrontEndState.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

const int CIntroGameState::kStageMs[kStageCount] = {0, 2000, 3000, 2000, 500};

namespace
{
// The white quad overlaps the window so no edge pixel is left uncovered.
const float kBleed = 10.0f;
const char* const kLogoSprite = "CompanyLogo";
const char* const kLogoSound = "LogoIndent";
} // namespace

CIntroGameState::CIntroGameState(IGameStateHost* host, const CParamMap& params)
    : CGameState(host, params), m_stageLength(kStageMs[kFirstStage]), m_stageTime(kStageMs[kFirstStage])
{
}

void CIntroGameState::Enter(int)
{
    // The intro leaves the stencil test as it finds it.
    ResetFrontEndDrawState(true);
}

bool CIntroGameState::Update(int stepMs)
{
    if (m_stage == 0)
    {
        if (!m_finished)
        {
            m_finished = true;
            StopAllFrontEndSounds();
            GetStateStack().PushAndSwitch(GS_PROFILE_MENU);
        }
        return true;
    }
    // The first update of the sequence, however long its step.
    if (m_stage == kFirstStage && m_stageTime == m_stageLength)
        PlayFrontEndSound(kLogoSound);
    m_stageTime -= stepMs;
    if (m_stageTime <= 0)
    {
        // One stage per step, even after a long stall.
        m_stage = m_stage > 0 ? m_stage - 1 : 0;
        m_stageTime = m_stageLength = kStageMs[m_stage];
    }
    return true;
}

bool CIntroGameState::Draw(int)
{
    // Without "nointro" this is the first screen after loading.
    StartupTimeline::Finish("intro drawn");
    if (m_stage <= 1)
        glClear(GL_COLOR_BUFFER_BIT);
    if (m_stage == 0)
        return true;
    const float a =
        m_stageLength > 0 ? static_cast<float>(m_stageTime) / static_cast<float>(m_stageLength) : 0.0f;
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();

    // Premultiplied: white fading to transparent in the last stage.
    const float white = m_stage == 1 ? a : 1.0f;
    glColor4f(white, white, white, white);
    DrawRect(rectf(-kBleed, w + kBleed, -kBleed, h + kBleed), true);

    if (m_stage < kFirstStage)
    {
        if (!m_logo)
            m_logo = CTextureManager::GetInstance().GetSprite(kLogoSprite);
        const float logo = m_stage == 3 ? 1.0f - a : (m_stage == 2 ? 1.0f : a);
        glColor4f(logo, logo, logo, logo);
        glPushMatrix();
        glTranslatef(static_cast<float>(w / 2), static_cast<float>(h / 2), 0.0f);
        m_logo->DrawPixelAligned();
        glPopMatrix();
    }
    return true;
}

void CIntroGameState::Skip()
{
    m_stage = 0;
    m_stageTime = 0;
}

void CIntroGameState::OnMouseButton(int, bool, uint16_t, uint16_t)
{
    Skip();
}

void CIntroGameState::OnKey(int32_t, uint16_t, bool, bool)
{
    Skip();
}
