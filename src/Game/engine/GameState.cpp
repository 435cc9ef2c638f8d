/*
 * Supplies the do-nothing defaults of a game state and answers its questions about stack, window
 * and options by asking the host. The host is a plain pointer that is not owned and must outlive
 * the state's use of it. The queries that ask it do so without a null test, so a state built
 * without a host must not call them.
 */
#include "engine/GameState.h"

#include "engine/GameStateHost.h"

CGameState::CGameState(IGameStateHost* host, const CParamMap& params) : m_host(host), m_params(params) {}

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
    return m_host->GetStateStack();
}

int CGameState::GetScreenWidth() const
{
    int width = 0;
    int height = 0;
    m_host->GetWindowSize(width, height);
    return width;
}

int CGameState::GetScreenHeight() const
{
    int width = 0;
    int height = 0;
    m_host->GetWindowSize(width, height);
    return height;
}

rectf CGameState::GetScreenRect() const
{
    // A window of 800 by 600 gives (0, 800, 0, 600): the horizontal pair comes first.
    return rectf(0.0f, static_cast<float>(GetScreenWidth()), 0.0f, static_cast<float>(GetScreenHeight()));
}

bool CGameState::IsDebug() const
{
    return m_host->HasOption("debug");
}
