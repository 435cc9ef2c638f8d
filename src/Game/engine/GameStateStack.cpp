#include "engine/GameStateStack.h"

#include "engine/GameStateHost.h"
#include "engine/Log.h"

CGameStateStack::CGameStateStack(IGameStateHost* host) : m_host(host) {}

CGameStateStack::~CGameStateStack()
{
    DeleteAllStates();
}

bool CGameStateStack::Update(int elapsedMs)
{
    m_stepTime += elapsedMs;
    if (m_stepTime < kStepMs && !m_turbo)
        return false;
    if (IsSwitchPending())
        ApplyPendingSwitch();
    // One step per pass at most: the backlog beyond it is dropped.
    m_stepTime %= kStepMs;
    DeleteDiscarded();

    if (CGameState* current = GetCurrentState())
        current->Update(kStepMs);
    // By index and re-checked each time: a state may push or pop from here.
    for (size_t i = 0; i < m_states.size(); ++i)
        m_states[i]->BackgroundUpdate(kStepMs);

    if (!m_managersPaused)
        m_host->TickManagers(kStepMs);
    return true;
}

bool CGameStateStack::Draw(int elapsedMs)
{
    const int period = m_turbo ? kTurboDrawPeriodMs : kDrawPeriodMs;
    m_drawTime += elapsedMs;
    if (m_drawTime < period)
        return false;
    m_drawTime %= period;
    if (IsSwitchPending())
        return false;
    CGameState* current = GetCurrentState();
    if (!current)
        return false;
    m_host->BeginStateDraw();
    current->Draw(period);
    m_host->EndStateDraw();
    return true;
}

void CGameStateStack::PushFirstState()
{
    PushAndSwitch(GS_RESOURCE_LOADING);
}

void CGameStateStack::NotifyVideoModeChanged(bool fullscreen)
{
    for (size_t i = 0; i < m_states.size(); ++i)
        m_states[i]->OnVideoModeChanged(fullscreen);
}

void CGameStateStack::DeleteAllStates()
{
    // States already on their way out go first: they left from above the
    // rest. Then top first, as they were opened, each taken off the stack
    // before it goes so nothing its destructor reaches sees it half gone. A
    // loader screen's destructor waits for its thread here. Destructors that
    // look at the stack learn that everything is going (IsDeletingAllStates)
    // and send no messages down to states about to follow them.
    m_deletingAll = true;
    DeleteDiscarded();
    while (!m_states.empty())
    {
        std::unique_ptr<CGameState> state = std::move(m_states.back());
        m_states.pop_back();
        state.reset();
    }
    DeleteDiscarded();
    m_deletingAll = false;
    m_current = -1;
    m_pendingIndex = -1;
    m_pendingMode = ENTER_NONE;
}

bool CGameStateStack::CreateState(int kind, const CParamMap& params)
{
    std::unique_ptr<CGameState> state = m_host->CreateGameState(kind, params);
    if (!state)
        return false;
    m_states.push_back(std::move(state));
    return true;
}

void CGameStateStack::PushState(int kind, const CParamMap& params)
{
    // A kind that cannot be built must not switch to whatever is on top now.
    if (CreateState(kind, params))
        RequestSwitch(GetStateCount() - 1, ENTER_NEW);
}

void CGameStateStack::PushAndSwitch(int kind)
{
    PushState(kind, CParamMap());
}

void CGameStateStack::ReplaceCurrent(std::unique_ptr<CGameState> state)
{
    if (!state)
        return;
    if (!IsCurrentValid())
    {
        CLog::GetInstance().Write("CGameStateStack::ReplaceCurrent: there is no current state to replace");
        return;
    }
    Discard(std::move(m_states[m_current]));
    m_states[m_current] = std::move(state);
    RequestSwitch(m_current, ENTER_NEW);
}

void CGameStateStack::Back()
{
    RequestSwitch(m_current - 1, ENTER_BACK);
}

void CGameStateStack::Forward()
{
    RequestSwitch(m_current + 1, ENTER_FORWARD);
}

void CGameStateStack::PopAboveCurrent()
{
    RemoveTop(GetStateCount() - m_current - 1);
}

void CGameStateStack::PopCurrent()
{
    RemoveTop(GetStateCount() - m_current);
    if (!m_states.empty())
        RequestSwitch(GetStateCount() - 1, ENTER_AFTER_POP);
    else
        m_host->Quit();
}

void CGameStateStack::RemoveTop(int n)
{
    if (n > GetStateCount())
        n = GetStateCount();
    if (n <= 0)
        return;
    const size_t first = m_states.size() - n;
    for (size_t i = first; i < m_states.size(); ++i)
        Discard(std::move(m_states[i]));
    m_states.resize(first);
}

void CGameStateStack::RequestSwitch(int index, int mode)
{
    m_pendingIndex = index;
    m_pendingMode = mode;
    if (m_current < 0)
        ApplyPendingSwitch();
}

bool CGameStateStack::HasStateAbove() const
{
    return !m_states.empty() && m_current < GetStateCount() - 1;
}

void CGameStateStack::SendMessageUp(const CParamMap& message)
{
    if (m_current > 0 && m_current - 1 < GetStateCount())
        m_states[m_current - 1]->OnMessage(message);
}

CGameState* CGameStateStack::GetCurrentState() const
{
    return IsCurrentValid() ? m_states[m_current].get() : nullptr;
}

bool CGameStateStack::IsCurrentValid() const
{
    return m_current >= 0 && m_current < GetStateCount();
}

CGameState* CGameStateStack::GetState(int index) const
{
    return index >= 0 && index < GetStateCount() ? m_states[index].get() : nullptr;
}

void CGameStateStack::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    if (CGameState* current = GetCurrentState())
        current->OnMouseButton(button, pressed, x, static_cast<uint16_t>(m_host->GetWindowHeight() - y));
}

void CGameStateStack::OnMouseMotion(uint16_t x, uint16_t y)
{
    if (CGameState* current = GetCurrentState())
        current->OnMouseMove(x, y);
}

void CGameStateStack::OnMouseWheel(int16_t x, int16_t y)
{
    if (CGameState* current = GetCurrentState())
        current->OnMouseWheel(x, y);
}

void CGameStateStack::OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat)
{
    if (CGameState* current = GetCurrentState())
        current->OnKey(key, modifiers, pressed, repeat);
}

void CGameStateStack::OnTextInput(const std::string& utf8)
{
    if (CGameState* current = GetCurrentState())
        current->OnTextInput(utf8);
}

void CGameStateStack::ResendMousePosition()
{
    CGameState* current = GetCurrentState();
    if (!current)
        return;
    int x = 0;
    int y = 0;
    m_host->GetRawMousePosition(x, y);
    current->OnMouseMove(static_cast<uint16_t>(x), static_cast<uint16_t>(m_host->GetWindowHeight() - y));
}

void CGameStateStack::ApplyPendingSwitch()
{
    ActivateState(m_pendingIndex, m_pendingMode);
    // Cleared only once the new state is in: a switch its Enter asks for is
    // dropped with this one.
    m_pendingMode = ENTER_NONE;
}

void CGameStateStack::ActivateState(int index, int mode)
{
    DeleteDiscarded();
    if (index < 0 || index >= GetStateCount())
    {
        // Back from the bottom, Forward from the top, or a switch to a state
        // that was popped meanwhile: there is nothing to enter.
        CLog::GetInstance().Printf("CGameStateStack: switch to state %d ignored, the stack holds %d", index,
                                   GetStateCount());
        return;
    }
    m_current = index;
    m_host->OnStateSwitched();
    CGameState* state = m_states[index].get();
    state->Enter(mode);
    m_host->ApplyStateInputFlags(state->GetMouseGrab(), state->GetHideSystemCursor());
}

void CGameStateStack::DeleteDiscarded()
{
    m_discarded.clear();
}

void CGameStateStack::Discard(std::unique_ptr<CGameState> state)
{
    m_discarded.push_back(std::move(state));
}
