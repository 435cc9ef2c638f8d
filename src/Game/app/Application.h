#pragma once

#include "app/AppSettings.h"
#include "engine/ErrorReport.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/VideoModeVisitor.h"

#include <SDL.h>
#include <atomic>
#include <cstdint>
#include <set>
#include <string>

// SDL_GL_SetSwapInterval 1 or 0.
void SetSwapInterval(bool on);

// The one application object: owns the window, the GL context and the
// game-state stack; brings SDL, sound, GL and the resource managers up in a
// fixed order, runs the event loop and the frame, and tears it all down in a
// fixed order. Main thread only, except SetLoading (loader threads).
class CApplication : public IGameStateHost, public IErrorReport
{
public:
    static CApplication& GetInstance();

    // --- lifecycle (main) -------------------------------------------------------
    // False on the first failure, already logged and shown (ReportError); then
    // neither Run nor Shutdown may be called.
    bool Init(const AppSettings& settings);
    // The event loop: runs while running, and after a quit request for as long
    // as a loader thread works.
    void Run();
    // One pass: Steam callbacks, stack update, draw and buffer swap.
    void FrameStep();
    void HandleEvent(const SDL_Event& event);
    void Shutdown();

    // --- services ---------------------------------------------------------------
    const AppSettings& GetSettings() const { return m_settings; }
    CGameStateStack& GetStateStack() override { return m_stack; }
    // Named command-line options ("debug", "nointro", ...).
    bool HasOption(const std::string& name) const override { return m_options.count(name) != 0; }
    void AddOption(const std::string& name) { m_options.insert(name); }
    void Quit() override { m_running = false; }
    bool IsRunning() const { return m_running; }
    // Raised while a loader thread works: the loop then outlives a quit request.
    void SetLoading(bool loading) override { m_loading = loading; }
    bool IsLoading() const { return m_loading; }
    bool IsSoundOn() const override { return m_settings.sound; }
    // Holds the mouse in the window while it has focus, when both the caller
    // and the "MouseGrab" preference want it.
    void SetMouseGrab(bool wanted);
    void SwitchVideoMode(int width, int height, bool fullscreen) override;
    void EnumerateDisplayModes(CVideoModeVisitor& visitor) const;
    void EnumerateVideoModes(CVideoModeVisitor& visitor) const override { EnumerateDisplayModes(visitor); }
    void SetSwapInterval(bool vsync) override { ::SetSwapInterval(vsync); }
    // Window pixels, y from the bottom edge.
    void GetMousePosition(int& x, int& y) const;
    // 1000 / the smoothed time between stepped passes.
    float GetFPS() const { return 1000.0f / m_frameTime; }
    float GetFramesPerSecond() const override { return GetFPS(); }
    // Logs the message; the first one of the run is also shown in a box.
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void ReportErrorText(const std::string& text) override { ReportError("%s", text.c_str()); }

    // --- input forwarders (HandleEvent) -------------------------------------------
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat);
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y);
    void OnMouseMotion(uint16_t x, uint16_t y);
    void OnMouseWheel(int16_t x, int16_t y);

    // --- IGameStateHost -----------------------------------------------------------
    std::unique_ptr<CGameState> CreateGameState(int kind, const CParamMap& params) override;
    void GetRawMousePosition(int& x, int& y) const override;
    uint16_t GetWindowHeight() const override { return static_cast<uint16_t>(m_settings.height); }
    void GetWindowSize(int& width, int& height) const override
    {
        width = m_settings.width;
        height = m_settings.height;
    }
    void ApplyStateInputFlags(bool mouseGrab, bool hideSystemCursor) override;
    void OnStateSwitched() override;
    void TickManagers(int stepMs) override;
    void BeginStateDraw() override;
    void EndStateDraw() override;

private:
    CApplication();

    bool InitAudio();
    bool InitOpenGL();
    bool InitManagers();
    bool InitIcon();
    void ShutdownManagers();
    void ShutdownAudio();
    void SetViewport();
    void DestroyWindow();
    void LoadWindowIcon();

    bool m_sdlInitialised = false;
    bool m_iconLoaded = false;
    AppSettings m_settings;
    SDL_Surface* m_Icon = nullptr;
    uint32_t m_windowFlags = 0;
    SDL_GLContext m_glContext = nullptr;
    SDL_Window* m_window = nullptr;
    // Atomic only so that loader threads may read it.
    std::atomic<bool> m_running{false};
    // Lowered by loader threads; read by the loop on every pass.
    std::atomic<bool> m_loading{false};
    bool m_firstError = true;
    uint32_t m_lastUpdateTime = 0;
    uint32_t m_lastDrawTime = 0;
    CGameStateStack m_stack;
    float m_frameTime = 0.0f;
    std::set<std::string> m_options;
    bool m_mouseGrab = false;
};

// The window a failed full-screen start falls back to: 0.9 of the desktop in
// each direction, truncated.
void FullscreenFallbackSize(int desktopWidth, int desktopHeight, int& width, int& height);
