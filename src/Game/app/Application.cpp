/*
 * Connects the window and the engine's managers to the game-state stack. Input goes straight on to
 * the stack, and the stack calls back through the host methods to create states, tick the managers
 * and frame its drawing. A video mode switch passes the window's real size to the settings,
 * textures and fonts before the states hear of it. Errors go to the log, and the first is also
 * shown to the player.
 */
#include "app/Application.h"
#include "engine/WindowSize.h"

#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"
#include "app/GameStateFactory.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Version.h"
#include "platform/MessageBox.h"
#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"
#include "render/TextureManager.h"

#include <cstdarg>
#include <cstdio>

namespace
{
// Includes the terminating zero; vsnprintf cuts longer messages.
const int kMaxMessageBytes = 3072;
} // namespace

CApplication& CApplication::GetInstance()
{
    // Never deleted, so the object stays valid for code that runs during static destruction at
    // exit.
    static CApplication* instance = new CApplication();
    return *instance;
}

// The stack gets its host while this object is still being built, when members declared after
// m_stack do not exist yet.
CApplication::CApplication() : m_stack(this) {}

void CApplication::SetMouseGrab(bool wanted)
{
    // The preference is read on each call, so a change to it takes effect at the next call.
    // Without a window only the wish is stored.
    m_mouseGrab = wanted && Preferences::GetInstance().GetToggle("MouseGrab");
    if (m_window)
        SDL_SetWindowGrab(m_window, m_mouseGrab ? SDL_TRUE : SDL_FALSE);
}

void CApplication::SwitchVideoMode(int width, int height, bool fullscreen)
{
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(m_window);
    CLog::GetInstance().Printf("Switching video modes: %d x %d, fullscreen=%s", width, height,
                               fullscreen ? "true" : "false");
    const bool changed = fullscreen != m_settings.fullscreen;
    m_settings.width = width;
    m_settings.height = height;
    m_settings.fullscreen = fullscreen;
    // Only a switch from windowed to windowed skips this. Even full screen to full screen leaves
    // the mode first, so that the new size is set on an ordinary window and full screen is entered
    // again afterwards.
    if (changed || fullscreen)
    {
        if (SDL_SetWindowFullscreen(m_window, 0) != 0)
            CLog::GetInstance().Printf("SDL_SetWindowFullscreen1 failed: %s", SDL_GetError());
    }
    SDL_SetWindowSize(m_window, width, height);
    if (!fullscreen)
        SDL_SetWindowPosition(m_window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    else if (SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN) != 0)
        CLog::GetInstance().Printf("SDL_SetWindowFullscreen2 failed: %s", SDL_GetError());

    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0)
        CLog::GetInstance().Printf("Initialized OpenGL with resolution: %d x %d", mode.w, mode.h);
    // Replaces the requested size with the one the window really got; the viewport, textures and
    // fonts below depend on it.
    SDL_GetWindowSize(m_window, &m_settings.width, &m_settings.height);
    CLog::GetInstance().Printf("Window size: %d x %d", m_settings.width, m_settings.height);
    SetViewport();
    // Atlases loaded from now on follow the small-window mipmap rule of the new size.
    CTextureManager::GetInstance().SetWindowSize(m_settings.width, m_settings.height);
    CFont::SetWindowSize(m_settings.width, m_settings.height);

    if (IsSmallWindow(m_settings.width, m_settings.height))
    {
        CTextureManager::GetInstance().EnableMipmaps();
        CFontManager::GetInstance().EnableMipmaps();
    }
    // Comes last, so states that react already find the new size and viewport.
    m_stack.NotifyVideoModeChanged(fullscreen);
}

void CApplication::EnumerateDisplayModes(CVideoModeVisitor& visitor) const
{
    // SDL reports failure as a negative count, in which case the loop does not run and the visitor
    // sees nothing.
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            continue;
        if (mode.w < m_settings.minModeWidth || mode.h < m_settings.minModeHeight ||
            static_cast<int>(SDL_BITSPERPIXEL(mode.format)) < m_settings.minBitsPerPixel)
            continue;
        // The visitor stops the listing by returning false. Modes that differ only in refresh rate
        // arrive as the same width and height, so it must cope with repeats.
        if (!visitor.Visit(mode.w, mode.h))
            return;
    }
}

void CApplication::GetMousePosition(int& x, int& y) const
{
    GetRawMousePosition(x, y);
    // SDL counts y from the top: in a window 600 high, a raw y of 100 becomes 500.
    y = static_cast<uint16_t>(GetWindowHeight() - y);
}

void CApplication::GetRawMousePosition(int& x, int& y) const
{
    SDL_GetMouseState(&x, &y);
}

void CApplication::ReportError(const char* format, ...)
{
    char message[kMaxMessageBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Logged before the box opens, so the message is on record while the box waits for the player.
    CLog::GetInstance().Write(message);
    if (m_firstError)
    {
        // Only the first: it is the most specific one, later reports are the
        // general failures it caused.
        const std::string text =
            std::string("Oh no! Something went terribly wrong and Krelvane had an error.\n") +
            "Please contact " + kSupportAddress + " to get help.\n\n" + message;
        ShowMessageBox(MB_ERROR, "Oops", text);
    }
    m_firstError = false;
}

void CApplication::OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat)
{
    m_stack.OnKey(key, modifiers, pressed, repeat);
}

void CApplication::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    // Passes y on as it came, while OnMouseMotion flips it to count from the bottom.
    m_stack.OnMouseButton(button, pressed, x, y);
}

void CApplication::OnMouseMotion(uint16_t x, uint16_t y)
{
    m_stack.OnMouseMotion(x, static_cast<uint16_t>(GetWindowHeight() - y));
}

void CApplication::OnMouseWheel(int16_t x, int16_t y)
{
    m_stack.OnMouseWheel(x, y);
}

std::unique_ptr<CGameState> CApplication::CreateGameState(int kind, const CParamMap& params)
{
    return CreateGameStateOfKind(this, kind, params);
}

void CApplication::ApplyStateInputFlags(bool mouseGrab, bool hideSystemCursor)
{
    // Goes through SetMouseGrab, so a state's wish to grab still needs the player's preference.
    SetMouseGrab(mouseGrab);
    SDL_ShowCursor(hideSystemCursor ? SDL_DISABLE : SDL_ENABLE);
}

void CApplication::OnStateSwitched()
{
    // Idle textures are given back again until a level suspends eviction.
    CTextureManager::GetInstance().SetTexturesUnloaded(false);
}

void CApplication::TickManagers(int stepMs)
{
    CMusicPlayer::GetInstance().Update(stepMs);
    CSoundManager::GetInstance().Update(stepMs);
    CAudioEngine::GetInstance().Update(stepMs);
    // Atlases the resource loader read on its thread become visible here, on
    // the main thread, once the loader has finished and unpaused the managers.
    CTextureManager::GetInstance().MergePendingAtlases();
    // Ticked after the merge, so newly merged atlases are already in place for this step.
    CTextureManager::GetInstance().Tick(stepMs);
}

void CApplication::BeginStateDraw()
{
    // Each state starts drawing from an identity matrix, whatever transform was left behind
    // before.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void CApplication::EndStateDraw()
{
    glFlush();
}

void SetSwapInterval(bool on)
{
    // Acts on the current GL context, so one must exist. The result is ignored, and a driver that
    // refuses keeps its old setting.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}
