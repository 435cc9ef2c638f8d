#include "frontend/ScoreboardGameState.h"

#include "audio/MusicPlayer.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StringUtil.h"
#include "frontend/FrontEndSound.h"
#include "render/GL.h"
#include "render/GLDraw.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UITextRect.h"
#include "world/contracts/StatManager.h"
#include "world/core/StatNames.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

const char* const CScoreboardGameState::kScreenConstant = "ScoreboardUIFile";

namespace
{
const char* const kStatPrefix = "Stat:";
// The counted statistics, in the order of the statistics table; the combat
// time follows with its own format.
const int kCountedStats = ST_COMMANDS_ISSUED + 1;
// The cover reaches past the window so that no edge pixel escapes it.
const float kCoverOverhang = 10.0f;

// The first objective earns this share of the contract, each further one half
// the share before it.
const float kFirstObjectiveShare = 0.2f;
// The combat share: kills per point held, weighed and shifted so that a
// level played only for its points earns nothing.
const float kCombatSlope = 1.11f;
const float kCombatOffset = 0.86f;
const float kCombatShareMax = 1.5f;
const float kKillBalance = 1.5f;

const int kMsPerSecond = 1000;
const int kMsPerMinute = 60 * kMsPerSecond;
const int kMsPerHour = 60 * kMsPerMinute;

int ClampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}
} // namespace

CScoreboardGameState::CScoreboardGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
}

// --- the formats and sums --------------------------------------------------------------

int CScoreboardGameState::StatToInt(float value)
{
    // A statistic runs past int in a long or scripted level; casting such a
    // float is undefined, so it stops at the largest count instead.
    return ClampToInt(static_cast<double>(value));
}

std::string CScoreboardGameState::FormatCombatTime(float ms)
{
    const int t = std::max(0, StatToInt(ms));
    const int hours = t / kMsPerHour;
    const int minutes = t / kMsPerMinute - hours * 60;
    const int seconds = t / kMsPerSecond - (t / kMsPerMinute) * 60;
    char text[32];
    if (hours > 0)
        snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds);
    else
        snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

std::string CScoreboardGameState::FormatMoney(int amount)
{
    return "$" + FormatWithCommas(amount);
}

int CScoreboardGameState::ObjectiveReward(int contract, int objectives)
{
    float share = 0.0f;
    float term = kFirstObjectiveShare;
    for (int i = 0; i < objectives; ++i)
    {
        const float next = share + term;
        // Past some twenty terms the float sum no longer moves: a count in the
        // millions ends here rather than looping over every one.
        if (next == share)
            break;
        share = next;
        term *= 0.5f;
    }
    return ClampToInt(static_cast<double>(contract) * share);
}

int CScoreboardGameState::CombatReward(int contract, float towerDivisor, const IStatManager& stats)
{
    const float held = stats.GetStat(ST_MAX_POINTS_HELD);
    if (held == 0.0f)
        return 0;
    // A divisor of 0 would make the towers count infinitely (or NaN without
    // towers): the towers then count as they are.
    const float divisor = towerDivisor != 0.0f ? towerDivisor : 1.0f;
    const float hives = stats.GetStat(ST_KILLED_HIVES) / held;
    const float towers = stats.GetStat(ST_KILLED_TOWERS) / held / divisor;
    float share = std::max(std::min(towers, kKillBalance * hives), std::min(kKillBalance * towers, hives));
    share = share * kCombatSlope - kCombatOffset;
    share = std::min(std::max(share, 0.0f), kCombatShareMax);
    return ClampToInt(static_cast<double>(contract) * share);
}

// --- filling in ----------------------------------------------------------------------

void CScoreboardGameState::SetLine(const std::string& name, const std::string& text)
{
    if (CUITextRect* line = GetUI().GetChild(kStatPrefix + name)->ToCUITextRect())
        line->SetText(text);
}

void CScoreboardGameState::SetVictory(bool won)
{
    GetUI().GetChild("VictorySign")->SetVisible(won);
    GetUI().GetChild("DefeatSign")->SetVisible(!won);
}

void CScoreboardGameState::SetStats(const IStatManager& stats)
{
    for (int stat = 0; stat < kCountedStats; ++stat)
        SetLine(GetStatName(stat), FormatWithCommas(StatToInt(stats.GetStat(stat))));
    SetLine(GetStatName(ST_COMBAT_TIME), FormatCombatTime(stats.GetStat(ST_COMBAT_TIME)));
}

int CScoreboardGameState::SetRewards(int contract, float towerDivisor, const IStatManager& stats)
{
    const int objective = ObjectiveReward(contract, StatToInt(stats.GetStat(ST_OBJECTIVE_REWARD_COUNT)));
    const int combat = CombatReward(contract, towerDivisor, stats);
    // Each part fits an int; their sum for a large contract may not.
    const int total = ClampToInt(static_cast<double>(contract) + objective + combat);
    SetLine("ObjectiveReward", FormatMoney(objective));
    SetLine("CombatReward", FormatMoney(combat));
    SetLine("ContractReward", FormatMoney(contract));
    SetLine("TotalReward", FormatMoney(total));
    return ClampToInt(static_cast<double>(objective) + combat);
}

// --- game state ----------------------------------------------------------------------

void CScoreboardGameState::Enter(int)
{
    ResetFrontEndDrawState(false);
    CLog::GetInstance().Write("Scoreboard entered");
    CMusicPlayer::GetInstance().PlayPlayList("Victory", true);
}

bool CScoreboardGameState::Update(int stepMs)
{
    m_fadeValue = std::min(m_fadeValue + stepMs, kFadeMs);
    GetUI().Update(stepMs);
    return true;
}

float CScoreboardGameState::GetCoverAlpha() const
{
    return 1.0f - static_cast<float>(m_fadeValue) / kFadeMs;
}

bool CScoreboardGameState::Draw(int elapsedMs)
{
    CFrontEndState::Draw(elapsedMs);
    if (m_fadeValue >= kFadeMs)
        return true;
    const float w = static_cast<float>(GetScreenWidth());
    const float h = static_cast<float>(GetScreenHeight());
    glPushMatrix();
    glLoadIdentity();
    // Premultiplied: black at any opacity is (0, 0, 0, alpha).
    glColor4f(0.0f, 0.0f, 0.0f, GetCoverAlpha());
    DrawRect(rectf(-kCoverOverhang, w + kCoverOverhang, -kCoverOverhang, h + kCoverOverhang), true);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

void CScoreboardGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (key == SDLK_ESCAPE && pressed)
        Leave();
}

void CScoreboardGameState::Leave()
{
    CGameStateStack& stack = GetStateStack();
    // Only a test or a broken launch puts the scoreboard at the bottom; going
    // "back" from there would select no state at all.
    if (stack.GetCurrentIndex() <= 0)
    {
        CLog::GetInstance().Write("Scoreboard: there is no screen below to go back to");
        return;
    }
    stack.Back();
}

void CScoreboardGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    if (text == "TextHoverOver")
    {
        PlayFrontEndSound("UIMenuHover");
        if (sender)
            sender->SetColour(GetUI().GetSwatchColour("TextHighlite"));
    }
    else if (text == "TextHoverOut")
    {
        if (sender)
            sender->SetColour(GetUI().GetSwatchColour("TextNormal"));
    }
    else if (text == "Exit")
    {
        PlayFrontEndSound("UIMenuClick");
        PlayFrontEndSound("UIMenuTransition");
        Leave();
    }
}
