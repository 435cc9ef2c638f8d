#include "LevelPlans.h"
#include "MissionSteps.h"
#include "SquadRoute.h"
#include "support/ScriptedPlayer.h"

namespace
{
// Landfall: the whole squad walks the middle pass between the two ridges,
// round the north side of the big boulder and between the scarps, then
// shoots down the hive on the landing zone and stands on its point. A
// marine lost on the way is followed by a stand-in from the drop point: the
// squad waits for him to come up rather than boxing him from across the map
// (no box that wide fits on the screen, and the squad's centre then lies in
// the empty ground between them).
class CMission0Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceTurn(player);
        const std::vector<CEntity*> squad = player.Squad();
        if (squad.empty() || Gather(player, squad))
            return;
        if (!m_route.Walk(player, squad))
            TakeNearestPoint(player, squad);
    }

private:
    CSquadRoute m_route{"Drop_Point",
                        vect2f(120.0f, 240.0f),
                        {vect2f(200.0f, 240.0f), vect2f(330.0f, 240.0f), vect2f(380.0f, 175.0f),
                         vect2f(470.0f, 170.0f), vect2f(540.0f, 200.0f), vect2f(600.0f, 215.0f)}};
};

static const bool registered =
    RegisterLevelPlan("missions/mission0.lua", [] { return std::make_unique<CMission0Plan>(); });
} // namespace
