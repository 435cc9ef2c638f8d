// The event loop, the frame pass and event dispatch.
#include "app/Application.h"

#include "platform/SteamClient.h"

namespace
{
// The displayed frame time follows new values slowly so the figure is readable.
const float kFrameTimeKeep = 0.9f;
const float kFrameTimeTake = 0.1f;
} // namespace

void CApplication::Run()
{
    m_running = true;
    m_stack.PushFirstState();
    m_lastUpdateTime = m_lastDrawTime = SDL_GetTicks();
    SDL_StartTextInput();
    // A quit request does not cut a loader thread off: the loop goes on until
    // it has finished.
    while (m_running || IsLoading())
    {
        SDL_Event event;
        // Never sleeps: every waiting event is handled before the next pass,
        // and the stack decides from the elapsed time whether a pass steps.
        if (SDL_PollEvent(&event))
            HandleEvent(event);
        else
            FrameStep();
    }
}

void CApplication::FrameStep()
{
    CSteamClient::GetInstance().RunCallbacks();
    const uint32_t now = SDL_GetTicks();
    const bool stepped = m_stack.Update(static_cast<int>(now - m_lastUpdateTime));
    m_lastUpdateTime = now;
    if (!stepped)
        return;
    const uint32_t elapsed = now - m_lastDrawTime;
    const bool drew = m_stack.Draw(static_cast<int>(elapsed));
    m_lastDrawTime = now;
    m_frameTime = elapsed * kFrameTimeTake + m_frameTime * kFrameTimeKeep;
    if (drew)
        SDL_GL_SwapWindow(m_window);
}

void CApplication::HandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        Quit();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            SDL_SetWindowGrab(m_window, m_mouseGrab ? SDL_TRUE : SDL_FALSE);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            SDL_SetWindowGrab(m_window, SDL_FALSE);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key.keysym.sym, event.key.keysym.mod, event.type == SDL_KEYDOWN, event.key.repeat != 0);
        break;
    case SDL_TEXTINPUT:
        m_stack.OnTextInput(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMotion(static_cast<uint16_t>(event.motion.x), static_cast<uint16_t>(event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN,
                      static_cast<uint16_t>(event.button.x), static_cast<uint16_t>(event.button.y));
        break;
    case SDL_MOUSEWHEEL:
        OnMouseWheel(static_cast<int16_t>(event.wheel.x), static_cast<int16_t>(event.wheel.y));
        break;
    default:
        break;
    }
}
