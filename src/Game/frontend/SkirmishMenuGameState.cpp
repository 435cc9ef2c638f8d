/*
 * Runs a menu whose choices take effect in two stages. OnUIEvent only checks an event and passes
 * its text to TransitionOut; RunPendingAction later receives that text as the action and changes
 * the state stack. Escape goes through OnUIEvent too, so keys and buttons obey the same check for
 * a pending action.
 */
#include "frontend/SkirmishMenuGameState.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "frontend/FrontEndSound.h"

#include <SDL.h>

const char* const CSkirmishMenuGameState::kScreenConstant = "SkirmishMenuUIFile";
const char* const CSkirmishMenuGameState::kRandomScriptFolder = "DATA:levels/random/";

namespace
{
const std::string kStartRandom = "StartRandomLevel:";
const char* const kStartCustom = "StartCustomLevel";
const char* const kClick = "UIMenuClick";
} // namespace

CSkirmishMenuGameState::CSkirmishMenuGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
}

CParamMap CSkirmishMenuGameState::RandomLevelParams(const std::string& script)
{
    CParamMap params;
    params.SetParam("GameType", "Random");
    params.SetParam("DifficultyScript", kRandomScriptFolder + script);
    return params;
}

void CSkirmishMenuGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Write("Skirmish menu entered");
    // A "Menu" playlist already playing goes on.
    CMusicPlayer::GetInstance().PlayPlayList("Menu", false);
    TransitionIn();
}

bool CSkirmishMenuGameState::Update(int stepMs)
{
    StepTransition(stepMs);
    GetUI().Update(stepMs);
    return true;
}

void CSkirmishMenuGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (key == SDLK_ESCAPE && pressed)
        OnUIEvent("Exit", nullptr);
}

void CSkirmishMenuGameState::OnVideoModeChanged(bool)
{
    ReloadScreen();
}

void CSkirmishMenuGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    // The first choice wins: further clicks during the transition neither replace it nor sound
    // again.
    if (IsActionPending())
        return;
    // Only the prefix is compared, so whatever script name follows the colon is accepted; the
    // custom event must match whole.
    if (text.compare(0, kStartRandom.size(), kStartRandom) == 0 || text == kStartCustom)
    {
        PlayFrontEndSound(kClick);
        TransitionOut(text);
    }
    else if (text == "Exit")
    {
        // Escape passes a null sender and so leaves without the click sound.
        if (sender)
            PlayFrontEndSound(kClick);
        TransitionOut(text);
    }
}

void CSkirmishMenuGameState::RunPendingAction(const std::string& action)
{
    CGameStateStack& stack = GetStateStack();
    if (action == "Exit")
    {
        stack.PopCurrent();
    }
    else if (action.compare(0, kStartRandom.size(), kStartRandom) == 0)
    {
        stack.PopAboveCurrent();
        // The rest after the prefix names the script: "StartRandomLevel:a.xml" gives
        // "DATA:levels/random/a.xml" as DifficultyScript.
        stack.PushState(GS_LEVEL_LOADING, RandomLevelParams(action.substr(kStartRandom.size())));
        PlayFrontEndSound("UIGameLaunch");
        // With no switch pending this menu stays current after its transition out, so it has to be
        // brought back in.
        if (!stack.IsSwitchPending())
            TransitionIn();
    }
    else if (action == kStartCustom)
    {
        stack.PopAboveCurrent();
        stack.PushAndSwitch(GS_CUSTOM_GAME);
    }
}
