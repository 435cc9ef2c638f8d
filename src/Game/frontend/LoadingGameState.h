#pragma once

#include "engine/Thread.h"
#include "frontend/FrontEndState.h"

#include <atomic>
#include <memory>

class ILevelBuilder;

// The screen shown while a level is built: the "LOADWORLD" thread builds it
// from the launch parameters while this screen shows its progress, a hint
// and, for campaign missions, a journal entry. Once built, the level renders
// its map texture step by step on the main thread; then it takes this
// screen's place on the stack, at once, or when the player presses Launch if
// a journal entry is shown. A level that failed to build returns the player
// to the screen that started it.
class CLoadingGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "LoadingUIFile"
    // The bar and the percentage show the build up to this share; the rest
    // of the time is the map texture's.
    static constexpr float kBuildShare = 0.8f;
    static constexpr int kPulseMs = 1500;
    // The percentage shown for a build progress: the integer part of
    // progress x 100 x the build share, multiplied in that order.
    static int PercentShown(float progress) { return static_cast<int>(progress * 100.0f * kBuildShare); }

    // The game world builds the level.
    CLoadingGameState(IGameStateHost* host, const CParamMap& params);
    CLoadingGameState(IGameStateHost* host, const CParamMap& params, std::unique_ptr<ILevelBuilder> builder);
    // Waits for a build still running; a level never handed over goes with the screen.
    ~CLoadingGameState() override;

    void Enter(int mode) override;
    bool Update(int stepMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    // "Launch" once ready; "HideDialog" closes the warning about changed data.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The thread's body.
    void LoadWorldThread();

    float GetProgress() const { return m_progress.load(std::memory_order_acquire); }
    bool IsReady() const { return m_ready; }
    bool IsLaunchRequested() const { return m_launch; }
    int GetPulseTime() const { return m_pulseTime; }

private:
    void ShowHint();
    void ShowJournal();
    // Goes back to the screen that asked for the level, with a log line only.
    void ReturnForFailedLevel();
    // False when the build ended without a level.
    bool TakePublishedLevel();
    void BecomeReady();
    void SetWidgetVisible(const char* name, bool visible);

    std::unique_ptr<ILevelBuilder> m_builder;
    // Written by the world as it is built, read here for display.
    std::atomic<float> m_progress{0.0f};
    // Published once by the thread after the build returned (release), taken
    // by the main thread (acquire), so the screen only ever sees a whole level.
    std::atomic<CGameState*> m_published{nullptr};
    // Raised after publishing, also when nothing came back, so the screen
    // never waits for a level that will not come.
    std::atomic<bool> m_buildFinished{false};
    std::unique_ptr<CGameState> m_level;
    bool m_levelTaken = false;
    CThread m_thread;
    bool m_threadStarted = false;
    bool m_ready = false;
    bool m_launch = false;
    int m_pulseLength = kPulseMs;
    int m_pulseTime = kPulseMs;
};
