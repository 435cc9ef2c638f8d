/*
 * Turns the end of a level into a stack change: the scoreboard is built and filled in completely
 * while this code still owns it, then handed to the level's stack.
 */
#include "frontend/ScoreboardRules.h"

#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "frontend/ScoreboardGameState.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldServices.h"

#include <memory>

CScoreboardRules::CScoreboardRules(CGameState& level, const CWorldServices& services)
    : m_level(level), m_services(services)
{
}

void CScoreboardRules::ShowScoreboard(bool won)
{
    IGameStateHost* host = m_level.GetApplication();
    if (!host)
    {
        CLog::GetInstance().Write("ShowScoreboard: the level has no stack to put the scoreboard on");
        return;
    }
    auto board = std::make_unique<CScoreboardGameState>(host, CParamMap());
    // Statistics are optional: without a manager the sign is still set and the scoreboard still
    // shown.
    if (const IStatManager* stats = m_services.Find<IStatManager>())
        board->SetStats(*stats);
    else
        CLog::GetInstance().Write("ShowScoreboard: the level kept no statistics; the lines stay as drawn");
    board->SetVictory(won);
    CLog::GetInstance().Printf("Level over (%s): the scoreboard takes its place", won ? "won" : "lost");
    // Must stay last, because the move leaves board empty and nothing can be filled in through it
    // afterwards.
    m_level.GetStateStack().ReplaceCurrent(std::move(board));
}
