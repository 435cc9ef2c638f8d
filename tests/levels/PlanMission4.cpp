#include "LevelPlans.h"
#include "MissionSteps.h"
#include "alien/TowerSpawner.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

namespace
{
// The squad fights only what comes this close to the mast: further out it
// would leave the relay unguarded and the repair would stop.
constexpr float kGuardReach = 28.0f;
// Beyond this the squad walks back to the mast.
constexpr float kStayNear = 8.0f;
// A walking spawner this near the mast has strayed onto the hill after the
// squad: met there, before it plants its towers round the relay.
constexpr float kSpawnerWatch = 60.0f;
// A little short of a marine's throwing range.
constexpr float kThrowReach = 27.0f;

// The nearest live entity of the kind within the reach of a place, or null.
template <class T> CEntity* NearestKindOf(CScriptedPlayer& player, const vect2f& at, float reach)
{
    return NearestOf(player.EntitiesNear(at, reach), at, reach,
                     [](const CEntity& entity) { return dynamic_cast<const T*>(&entity) != nullptr; });
}

// Broken Relay: the whole squad up the clean middle road to the relay, then
// round it, turning on what closes in (a stray spawner first) with grenades
// once in throwing range; the landing point is left to itself, as the relay
// is the one point the mission cannot lose.
class CMission4Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        CEntity* relay = player.Find("Relay");
        const std::vector<CEntity*> team = player.Squad();
        if (team.empty() || !relay)
            return;
        const vect2f mast = relay->GetPos();
        const vect2f centre = CentreOfMarines(team);
        CEntity* threat = NearestKindOf<CSpawner>(player, mast, kSpawnerWatch);
        if (!threat)
            threat = player.NearestAlienTo(mast, kGuardReach);
        if (threat && (threat->GetPos() - centre).Length() < kThrowReach)
            player.ThrowGrenade(team, threat->GetPos());
        else if (threat)
            player.SendAlongWay(team, threat->GetPos());
        else if ((centre - mast).Length() > kStayNear)
            player.SendAlongWay(team, mast);
    }
};

const bool registered =
    RegisterLevelPlan("missions/mission4.lua", [] { return std::make_unique<CMission4Plan>(); });
} // namespace
