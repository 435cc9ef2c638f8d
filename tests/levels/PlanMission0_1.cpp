#include "LevelPlans.h"
#include "SquadRoute.h"
#include "mission/CapturePoint.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

namespace
{
// How far from the zone a raider is met: inside the rock ring, so the squad
// never chases a raid out through a gap.
constexpr float kGuardReach = 45.0f;
// An alien this close to a crate keeps the runner home.
constexpr float kCrateDanger = 12.0f;
// Beyond this the squad walks back onto its point.
constexpr float kHomeSlack = 10.0f;

// Perimeter: the squad stays on the landing zone and meets every raid that
// comes through the ring; one marine fetches the supply drop.
class CMission0_1Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceTurn(player);
        std::vector<CEntity*> squad = player.Squad();
        CCapturePoint* zone = player.Point("LZ_Point");
        if (squad.empty() || !zone)
            return;
        // The drop lands inside the ring, within the squad's cover: one
        // marine fetches it unless an alien is already on it.
        for (const char* id : {"Night_Ammo", "Night_Medipod"})
        {
            CEntity* crate = player.Find(id);
            if (crate && !crate->GetIsDead() && squad.size() > 1 &&
                !player.NearestAnyAlienTo(crate->GetPos(), kCrateDanger))
            {
                player.SendTo({squad.back()}, crate->GetPos());
                squad.pop_back();
                break;
            }
        }
        CEntity* raider = player.NearestAnyAlienTo(zone->GetPos(), kGuardReach);
        if (raider)
            player.SendTo(squad, raider->GetPos());
        else if ((CentreOf(squad) - zone->GetPos()).Length() > kHomeSlack)
            player.SendTo(squad, zone->GetPos() + vect2f(1.0f, 1.0f));
    }
};

static const bool registered =
    RegisterLevelPlan("missions/mission0_1.lua", [] { return std::make_unique<CMission0_1Plan>(); });
} // namespace
