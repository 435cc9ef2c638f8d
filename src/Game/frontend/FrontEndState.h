#pragma once

#include "engine/GameState.h"
#include "ui/UIProxy.h"
#include "ui/UIParent.h"

#include <string>
#include <vector>

// The shape every screen outside a level shares: a game state that owns one
// UI container, built from the screen file a tweakable constant names, which
// it draws and feeds the mouse; the container's widgets report their event
// texts back to the state (OnUIEvent). Screens change only by asking the
// game-state stack, so a screen always finishes the call it is in.
//
// The menu screens also share one transition: panels slide to "normal" when
// the screen is entered and to "hidden" before an action, which then runs
// once the slide has had its time; while an action waits every further event
// is ignored, so a screen leaves only once.
class CFrontEndState : public CGameState, public CUIProxy
{
public:
    // Lengths and easings of the shared menu transition.
    static constexpr int kSlideInMs = 500;
    static constexpr int kSlideInCountdownMs = 520;
    static constexpr int kSlideOutMs = 300;
    static constexpr int kSlideOutCountdownMs = 320;

    // screenConstant names the constant that holds the screen file (an aliased
    // name such as "DATA:ui/credits.svg"). A missing constant or file leaves
    // the screen empty but running; the loader logs which.
    CFrontEndState(IGameStateHost* host, const CParamMap& params, const char* screenConstant);
    ~CFrontEndState() override;

    // The container's children.
    bool Draw(int elapsedMs) override;
    // SDL button 1 is the widgets' button 0, button 3 their button 1, any other their 2.
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnMouseMove(uint16_t x, uint16_t y) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    CUIParent& GetUI() { return m_ui; }
    const std::string& GetPendingAction() const { return m_pendingAction; }
    bool IsActionPending() const { return !m_pendingAction.empty(); }
    // The screen's "NoticeDialog" is up (never on a screen without one).
    bool IsNoticeShown();
    int GetTransitionTime() const { return m_transitionTime; }
    int GetTransitionLength() const { return m_transitionLength; }

protected:
    // Panels slide in; called at the end of Enter.
    void TransitionIn();
    // Panels slide out and the action waits for the slide to end.
    void TransitionOut(const std::string& action);
    // The countdown, at the start of Update: once it has ended, a waiting
    // action runs (RunPendingAction) and is emptied. True when one ran.
    bool StepTransition(int elapsedMs);
    virtual void RunPendingAction(const std::string& action);
    // What slides in a transition: every child container, unless a screen
    // names its own set.
    virtual void SlidePanels(const char* position, int durationMs, int easing);
    // Loads the screen file again at the window's present size.
    void ReloadScreen();

    // Something the player must be told, not only the log: the screen's
    // "NoticeDialog" shows the heading and up to three lines until its
    // "CloseNotice" event. Logged as well; a screen without the dialog only logs.
    void ShowNotice(const std::string& heading, const std::vector<std::string>& lines);
    // Handles "CloseNotice"; false for any other event.
    bool HandleNoticeEvent(const std::string& text);

private:
    CUIParent m_ui;
    std::string m_screenConstant;
    int m_transitionLength = 0;
    int m_transitionTime = 0;
    std::string m_pendingAction;
};

// What drawing relies on when a screen is entered: clear colour opaque black,
// model-view matrix, texturing and premultiplied blending on, alpha test off,
// and, unless keepStencil, the stencil test off.
void ResetFrontEndDrawState(bool keepStencil);
