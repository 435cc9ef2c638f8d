#include "engine/GameState.h"

#include "engine/Application.h"

CGameState::CGameState(CApplication* application, const CParamMap& params)
    : m_application(application), m_params(params)
{
}

CGameState::~CGameState() = default;

bool CGameState::Draw(int)
{
    return true;
}
bool CGameState::Update(int)
{
    return true;
}
void CGameState::BackgroundUpdate(int) {}
void CGameState::OnMouseButton(int, bool, uint16_t, uint16_t) {}
void CGameState::OnMouseMove(uint16_t, uint16_t) {}
void CGameState::OnMouseWheel(int16_t, int16_t) {}
void CGameState::OnKey(int32_t, uint16_t, bool, bool) {}
void CGameState::OnTextInput(const std::string&) {}
void CGameState::OnVideoModeChanged(bool) {}
void CGameState::Enter(int) {}
void CGameState::Shutdown() {}
void CGameState::OnMessage(const CParamMap&) {}

CGameStateStack& CGameState::GetStateStack() const
{
    return m_application->GetStateStack();
}

int CGameState::GetScreenWidth() const
{
    return m_application->GetSettings().width;
}

int CGameState::GetScreenHeight() const
{
    return m_application->GetSettings().height;
}

rectf CGameState::GetScreenRect() const
{
    return rectf(0.0f, static_cast<float>(GetScreenWidth()), 0.0f, static_cast<float>(GetScreenHeight()));
}

bool CGameState::IsDebug() const
{
    return m_application->HasOption("debug");
}
