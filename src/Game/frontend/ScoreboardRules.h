#pragma once

#include "world/contracts/MissionRules.h"

class CGameState;
class CWorldServices;

// Hands a finished level over to the scoreboard: builds it, fills in the
// level's statistics (from the level's statistics manager) and the sign, and
// puts it in the level's place on the stack, which deletes the level at its
// next step. One per level, made by the front end's service maker.
class CScoreboardRules : public IMissionRules
{
public:
    // The level state and its services outlive this object (it is one of them).
    CScoreboardRules(CGameState& level, const CWorldServices& services);

    void ShowScoreboard(bool won) override;

private:
    CGameState& m_level;
    const CWorldServices& m_services;
};
