#include "LevelPlans.h"
#include "SquadRoute.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/Entity.h"

namespace
{
// Landfall: the whole squad walks the middle pass between the two ridges,
// round the north side of the big boulder and between the scarps, then
// shoots down the hive on the landing zone and stands on its point.
class CMission0Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        const std::vector<CEntity*> squad = player.Squad();
        if (m_route.Walk(player, squad))
            return;
        CCapturePoint* zone = player.NearestNest();
        if (!zone)
            return;
        if (CEntity* alien = player.NearestAlienTo(CentreOf(squad), kFightReach))
            player.SendTo(squad, alien->GetPos());
        else
            player.SendTo(squad, zone->GetHive() ? zone->GetHive()->GetPos() : zone->GetPos() + vect2f(1.0f, 1.0f));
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
