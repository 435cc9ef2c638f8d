#pragma once

#include "frontend/FrontEndState.h"

#include <string>

class IStatManager;

// The screen that follows a level: the level's statistics, the rewards of a
// contract, and the victory or defeat sign, faded in from black under the
// "Victory" playlist. The world fills it in and puts it in its own place on
// the stack; "Exit" or Escape goes back to the screen that started the level,
// leaving the scoreboard above it until that screen opens another.
//
// Each statistic shows in the text widget "Stat:" + its "ST_" name, the
// rewards in "Stat:ObjectiveReward", "Stat:CombatReward",
// "Stat:ContractReward" and "Stat:TotalReward"; a widget the screen file
// lacks is skipped. Main thread.
class CScoreboardGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "ScoreboardUIFile"
    static constexpr int kFadeMs = 1000;

    CScoreboardGameState(IGameStateHost* host, const CParamMap& params);

    // --- filled in by the level's end ---------------------------------------------
    // "VictorySign" shown when won, "DefeatSign" when not; never both.
    void SetVictory(bool won);
    // The counts with thousands commas, and the combat time as mm:ss, or
    // hh:mm:ss from the first hour on.
    void SetStats(const IStatManager& stats);
    // The contract's reward lines, each "$" and the amount with commas;
    // returns objective + combat reward. towerDivisor scales down the towers
    // destroyed per point held.
    int SetRewards(int contract, float towerDivisor, const IStatManager& stats);

    // --- the formats and sums behind the lines --------------------------------------
    // A statistic as a whole number: truncated, kept within int, NaN as 0.
    static int StatToInt(float value);
    // ms of combat as the line shows it: "mm:ss" below an hour, else "hh:mm:ss".
    static std::string FormatCombatTime(float ms);
    // "$" and the amount with thousands commas.
    static std::string FormatMoney(int amount);
    // The share of the contract for n objectives: 0.2 + 0.1 + 0.05 + ...
    static int ObjectiveReward(int contract, int objectives);
    // Hives and towers destroyed per point held, weighed into 0 .. 1.5 of the
    // contract; 0 when no point was ever held.
    static int CombatReward(int contract, float towerDivisor, const IStatManager& stats);

    // --- game state ---------------------------------------------------------------
    void Enter(int mode) override;
    bool Update(int stepMs) override;
    // The screen, then the black cover while the fade runs.
    bool Draw(int elapsedMs) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    int GetFadeValue() const { return m_fadeValue; }
    // Opacity of the black cover now: 1 at the start, 0 once faded in.
    float GetCoverAlpha() const;

private:
    // Back to the screen below.
    void Leave();
    // The text of "Stat:" + name, when the screen has such a text widget.
    void SetLine(const std::string& name, const std::string& text);

    int m_fadeValue = 0;
};
