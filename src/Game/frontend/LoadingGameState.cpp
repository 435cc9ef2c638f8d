/*
 * Builds a level on a loader thread while the main thread keeps the loading screen moving, then
 * hands the level to the state stack. The first Update starts the thread, which publishes the
 * level and then sets m_buildFinished. Later updates take the level, render its map texture part
 * by part, mark the screen ready and start the level once m_launch is set as well. A null or
 * failed level pops this state instead.
 */
#include "frontend/LoadingGameState.h"

#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/RandomGenerator.h"
#include "frontend/GameWorldBuilder.h"
#include "frontend/LoadingBar.h"
#include "ui/UIBitmap.h"
#include "ui/UITextRect.h"

#include <cmath>
#include <string>

const char* const CLoadingGameState::kScreenConstant = "LoadingUIFile";

namespace
{
const char* const kThreadName = "LOADWORLD";
const char* const kPortraitPrefix = "Portrait_";
} // namespace

CLoadingGameState::CLoadingGameState(IGameStateHost* host, const CParamMap& params)
    : CLoadingGameState(host, params, std::make_unique<CGameWorldBuilder>())
{
}

CLoadingGameState::CLoadingGameState(IGameStateHost* host, const CParamMap& params,
                                     std::unique_ptr<ILevelBuilder> builder)
    : CFrontEndState(host, params, kScreenConstant), m_builder(std::move(builder))
{
    ShowHint();
    ShowJournal();
    // Empty from the first picture on, before the first step has run.
    SetLoadingBarFraction(GetUI().GetChild("LoadingBar"), 0.0f);
}

CLoadingGameState::~CLoadingGameState()
{
    // The thread uses this object's builder, progress and flags, so it must end before they are
    // destroyed. A level published but never taken is still owned through the raw pointer; once
    // taken, the exchange yields null and the delete does nothing.
    m_thread.Join();
    delete m_published.exchange(nullptr, std::memory_order_acquire);
}

void CLoadingGameState::ShowHint()
{
    const CConstantManager& constants = CConstantManager::GetInstance();
    // A count of 5 gives the range 0 to 4 and the names "Hint1" to "Hint5". A count of zero or
    // less still asks for "Hint1", which reads as empty text when it is missing.
    const int count = constants.GetInt("HintCount", 0);
    // Drawn from the presentation generator: the level's own sequence is untouched.
    const int index = CRandomGenerator::GetPresentationInstance().GetRangeInt(0, count > 0 ? count - 1 : 0);
    if (CUITextRect* hint = GetUI().GetChild("LoadingHint")->ToCUITextRect())
        hint->SetText(constants.GetString("Hint" + std::to_string(index + 1), ""));
}

void CLoadingGameState::ShowJournal()
{
    const CParamMap& params = GetParams();
    const std::string portrait = params.GetParam("JournalPortrait");
    if (portrait.empty())
    {
        for (const char* name : {"JournalDate", "JournalText", "JournalPortrait", "PortraitBg"})
            SetWidgetVisible(name, false);
        // Nothing to read first: the level starts as soon as it is ready.
        m_launch = true;
        return;
    }
    CUIParent& ui = GetUI();
    if (CUITextRect* date = ui.GetChild("JournalDate")->ToCUITextRect())
        date->SetText(params.GetParam("JournalDate"));
    if (CUITextRect* text = ui.GetChild("JournalText")->ToCUITextRect())
        text->SetText(params.GetParam("JournalText"));
    if (CUIBitmap* picture = ui.GetChild("JournalPortrait")->ToCUIBitmap())
        picture->SetSprite(kPortraitPrefix + portrait, true);
}

void CLoadingGameState::SetWidgetVisible(const char* name, bool visible)
{
    GetUI().GetChild(name)->SetVisible(visible);
}

void CLoadingGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
}

void CLoadingGameState::OnKey(int32_t, uint16_t, bool, bool) {}

void CLoadingGameState::OnUIEvent(std::string text, CUIElement*)
{
    if (text == "Launch")
    {
        // A launch asked for before the level is ready is dropped, not remembered.
        if (m_ready)
            m_launch = true;
    }
    else if (text == "HideDialog")
    {
        SetWidgetVisible("HashMismatchDialog", false);
    }
}

bool CLoadingGameState::Update(int stepMs)
{
    CUIParent& ui = GetUI();
    ui.Update(stepMs);

    // The pulse counts down and restarts at its full length, so the next pip fills over and over:
    // with a quarter of the time left, the partial is 1 - 0.25 = 0.75.
    m_pulseTime -= stepMs;
    if (m_pulseTime <= 0)
        m_pulseTime = m_pulseLength;

    const float shown = GetProgress() * kBuildShare;
    CUIElement* bar = ui.GetChild("LoadingBar");
    SetLoadingBarFraction(bar, shown);
    SetLoadingBarPartial(bar, 1.0f - static_cast<float>(m_pulseTime) / static_cast<float>(m_pulseLength));
    if (CUITextRect* percent = ui.GetChild("LoadingPercent")->ToCUITextRect())
        percent->SetText(std::to_string(PercentShown(GetProgress())) + "%");

    if (!m_threadStarted && !m_ready)
    {
        m_threadStarted = true;
        // Set before the thread starts, because the thread clears it when done; set afterwards, it
        // could stay on after a quick build.
        GetApplication()->SetLoading(true);
        if (!GetApplication()->StartLoaderThread(m_thread, kThreadName, [this]() { LoadWorldThread(); }))
        {
            // Nothing will ever be built: back to the screen that asked, and
            // nothing holds the run loop.
            CLog::GetInstance().Write("CLoadingGameState: the level cannot be built without its thread");
            GetApplication()->SetLoading(false);
            GetStateStack().PopCurrent();
            return true;
        }
    }

    // False comes back once at most, for a finished build that gave no level. While the build runs
    // the answer is true and m_level stays null.
    if (!TakePublishedLevel())
    {
        ReturnForFailedLevel();
        return true;
    }
    // A failed level skips the texture work and counts as ready at once. Otherwise each step
    // renders one more part, until nothing remains.
    if (m_level && !m_ready && (m_level->HasFailed() || !m_builder->ContinueMapCaching(*m_level)))
        BecomeReady();

    if (m_launch && m_level && m_ready)
    {
        if (m_level->HasFailed())
        {
            // Emptied so that a later update does not ask for a second pop.
            m_level.reset();
            ReturnForFailedLevel();
        }
        else
        {
            CLog::GetInstance().Write("CLoadingGameState: the level is ready and starts");
            GetStateStack().ReplaceCurrent(std::move(m_level));
        }
    }
    return true;
}

void CLoadingGameState::ReturnForFailedLevel()
{
    // The builder and the level script have logged what failed.
    const CParamMap& params = GetParams();
    const std::string file =
        params.HasParam("LevelFile") ? params.GetParam("LevelFile") : params.GetParam("DifficultyScript");
    CLog::GetInstance().Printf("CLoadingGameState: the level \"%s\" could not be loaded; back to the menu",
                               file.c_str());
    GetStateStack().PopCurrent();
}

bool CLoadingGameState::TakePublishedLevel()
{
    // This load pairs with the thread's release store, so a flag read as true means the pointer
    // stored before it is visible too. The pointer alone would not do: null could mean a build
    // still running or one that returned nothing.
    if (m_levelTaken || !m_buildFinished.load(std::memory_order_acquire))
        return true;
    m_levelTaken = true;
    // The thread has nothing left to do once it has published.
    m_thread.Join();
    m_level.reset(m_published.exchange(nullptr, std::memory_order_acquire));
    return m_level != nullptr;
}

void CLoadingGameState::BecomeReady()
{
    m_ready = true;
    SetWidgetVisible("LaunchButton", true);
    SetWidgetVisible("LoadingBar", false);
    SetWidgetVisible("LoadingBg", false);
    if (FileHashChecker::GetInstance().IsModified() && GetParams().HasParam("Leaderboard"))
        SetWidgetVisible("HashMismatchDialog", true);
}

void CLoadingGameState::LoadWorldThread()
{
    if (GetApplication()->HasOption("debug"))
        FileHashChecker::GetInstance().ClearCache();
    const CParamMap params = GetParams();
    std::unique_ptr<CGameState> level = m_builder->Build(GetApplication(), params, m_progress);
    if (!level)
        CLog::GetInstance().Write("CLoadingGameState: the level builder handed nothing back");
    // Ownership leaves the unique_ptr here. The pointer must be stored before the flag, which
    // tells the main thread that it is final.
    m_published.store(level.release(), std::memory_order_release);
    m_buildFinished.store(true, std::memory_order_release);
    GetApplication()->SetLoading(false);
}
