#include "LevelPlans.h"
#include "MissionSteps.h"
#include "SquadRoute.h"
#include "support/ScriptedPlayer.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
// The thorn towers: one standing this close to a marine is fighting it
// already (it spits at about 30), and is shot down before anything else.
const char* const kThorns[] = {"Thorn_West", "Thorn_Middle", "Thorn_East"};
constexpr float kThornReach = 32.0f;
// A bed pours its brood at any marine within 50: once this close the squad
// goes straight in and burns it, brood or not.
constexpr float kBedReach = 50.0f;
// The brood left after a bed burns is fought standing when it comes this
// close, before the squad walks on.
constexpr float kBroodReach = 22.0f;
// The turns the squad stands and fights before it walks on through a crowd.
constexpr int kMostStands = 5;

// A bed and the ways to it, as the drawing shows the fields (the drawing's
// units, placed through the landing point): round the root walls, clear of
// the thorn towers' reach and of the grove's nest, whose towers pour brood at
// any marine near. One way from the bed burnt before it; one from the landing
// point where the squad comes back after its marines fall, or none where that
// way crosses the towers (the squad then walks the way of the beds before).
struct SLeg
{
    const char* bed;
    std::vector<vect2f> way;
    bool fromLanding;
    std::vector<vect2f> landingWay;
};

const vect2f kLandingInDrawing(35.0f, 290.0f);
// The team back this close to the landing point has fallen and come back.
constexpr float kBackHome = 25.0f;
// Marines this close to the landing point are home; one further out is in
// the fields.
constexpr float kHomeGround = 70.0f;
// How close the squad's centre comes to a turn of a way before the next.
constexpr float kArrive = 12.0f;

// Spore Fields: a guard on the landing point; the rest burn the beds in an
// order that keeps off the towers and the grove: the hollow's, round the
// west root wall to the terrace's, over it to the shade's and the roots',
// then east of the thicket up to the crown's and back down to the creek's.
// The grove's nest is left.
class CMission5Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceMissionTurn(player);
        TraceFields(player);
        const CEntity* landing = player.Find("Landing_Point");
        if (!landing)
            return;
        const vect2f home = landing->GetPos();
        // The marines that fell come back at the landing point while the
        // rest are still out in the fields: they stay and hold it (one box
        // round both would reach past the screen) until the rest fall too,
        // and then all set out again from there.
        std::vector<CEntity*> team = PostGuard(player, "Landing_Point");
        std::vector<CEntity*> out;
        for (CEntity* marine : team)
            if ((marine->GetPos() - home).Length() >= kHomeGround)
                out.push_back(marine);
        if (!out.empty())
            team = out;
        if (team.empty())
            return;
        const vect2f centre = CentreOfMarines(team);
        // A tower already spitting at the squad is shot down first: walked
        // past, it wears the squad down from behind.
        for (const char* id : kThorns)
        {
            CEntity* thorn = player.Find(id);
            if (thorn && !thorn->GetIsDead() && NearestTo(team, thorn->GetPos()) < kThornReach)
            {
                player.SendAlongWay(team, thorn->GetPos());
                return;
            }
        }
        size_t target = 0;
        while (target < Legs().size() && !Stands(player, Legs()[target].bed))
            ++target;
        if (target >= Legs().size())
            return;
        if (target != m_target || !m_route)
        {
            m_target = target;
            Follow(target, false);
        }
        // Back at the landing point, the squad takes the way from there.
        if ((centre - home).Length() < kBackHome)
        {
            size_t entry = target;
            while (entry > 0 && !Legs()[entry].fromLanding)
                --entry;
            Follow(entry, true);
        }
        const vect2f bed = player.Find(Legs()[target].bed)->GetPos();
        if ((bed - centre).Length() < kBedReach)
        {
            player.SendAlongWay(team, bed);
            return;
        }
        // Away from the beds, the brood that followed the squad is fought
        // standing: walking on with it at their backs costs marines. A crowd
        // that only idles there is walked past after a while.
        if (!player.NearestAnyAlienTo(centre, kBroodReach))
            m_stands = 0;
        else if (m_stands < kMostStands)
        {
            ++m_stands;
            player.SendAlongWay(team, centre);
            return;
        }
        while (!m_route->Walk(player, team))
        {
            if (m_walk >= target)
            {
                player.SendAlongWay(team, bed);
                return;
            }
            Follow(m_walk + 1, false);
        }
    }

private:
    // The burning order. Coming back from the landing point, the terrace's
    // way (west of the root wall) leads on to the shade's and the roots';
    // the crown's keeps south of the middle and climbs east of the thicket,
    // out of the east tower's reach; the creek's lies open along the south.
    static const std::vector<SLeg>& Legs()
    {
        static const std::vector<SLeg> legs = {
            {"Bed_Hollow", {}, true, {}},
            {"Bed_Terrace", {{78.0f, 172.0f}, {70.0f, 120.0f}}, true, {}},
            {"Bed_Shade", {{95.0f, 40.0f}, {135.0f, 55.0f}}, false, {}},
            {"Bed_Roots", {{185.0f, 112.0f}}, false, {}},
            {"Bed_Crown",
             {{275.0f, 150.0f}, {315.0f, 235.0f}, {366.0f, 262.0f}, {367.0f, 185.0f}, {371.0f, 120.0f}},
             true,
             {{315.0f, 235.0f}, {366.0f, 262.0f}, {367.0f, 185.0f}, {371.0f, 120.0f}}},
            {"Bed_Creek", {{371.0f, 120.0f}, {367.0f, 185.0f}, {366.0f, 262.0f}}, true, {}},
        };
        return legs;
    }

    // The way to the leg's bed, from the bed before or from the landing
    // point, is walked from its first turn.
    void Follow(size_t leg, bool fromLanding)
    {
        m_walk = leg;
        const SLeg& spec = Legs()[leg];
        m_route = std::make_unique<CSquadRoute>("Landing_Point", kLandingInDrawing,
                                                fromLanding ? spec.landingWay : spec.way, kArrive);
    }

    static bool Stands(CScriptedPlayer& player, const char* id)
    {
        const CEntity* bed = player.Find(id);
        return bed && !bed->GetIsDead() && bed->GetHPFraction() > 0.0f;
    }

    static float NearestTo(const std::vector<CEntity*>& marines, const vect2f& at)
    {
        float best = FLT_MAX;
        for (const CEntity* marine : marines)
            best = std::min(best, (marine->GetPos() - at).Length());
        return best;
    }

    // With KRELVANE_PLAN_TRACE set, the beds still standing and what the
    // aliens number, to see what a lost game was lost to.
    static void TraceFields(CScriptedPlayer& player)
    {
        if (!PlanTraced())
            return;
        std::fprintf(stderr, "    beds:");
        for (const SLeg& leg : Legs())
            if (Stands(player, leg.bed))
                std::fprintf(stderr, " %s", leg.bed);
        std::map<std::string, int> kinds;
        for (CEntity* entity : player.EntitiesNear(player.SquadCentre(), FLT_MAX))
            if (entity->GetTeam() == TEAM_RED && !entity->GetIsDead())
                ++kinds[typeid(*entity).name()];
        for (const auto& kind : kinds)
            std::fprintf(stderr, " %s=%d", kind.first.c_str(), kind.second);
        std::fprintf(stderr, "\n");
    }

    size_t m_target = 0;
    size_t m_walk = 0;
    int m_stands = 0;
    std::unique_ptr<CSquadRoute> m_route;
};

const bool registered = RegisterLevelPlan("missions/mission5.lua", [] { return std::make_unique<CMission5Plan>(); });
} // namespace
