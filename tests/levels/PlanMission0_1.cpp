#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "SquadRoute.h"
#include "WordSteps.h"
#include "mission/CapturePoint.h"
#include "mission/MarkerEntity.h"
#include "support/ScriptedPlayer.h"
#include "world/contracts/HumanBuilding.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <cstdio>

namespace
{
// How far from the zone a raider is met: inside the rock ring, so the squad
// never chases a raid out through a gap.
constexpr float kGuardReach = 45.0f;
// Beyond this the squad walks back onto its point.
constexpr float kHomeSlack = 10.0f;
// The night's length, as the objective counts it down.
constexpr int kNightMs = 4 * 60000;
// The ring the HUD draws round the BUILD button while the level asks for a
// building.
const char* const kBuildRing = "#UIHilight:constructionMenu:Toggle:Armoury";
// The share of a diagonal way along each axis.
constexpr float kDiagonal = 0.70710678f;
// How far the named way from the zone the view is centred to look for a
// gap: about half the ring's radius.
constexpr float kLookAhead = 40.0f;
// Frames an arrow takes to catch up with a scroll of the view.
constexpr int kArrowSettleSteps = 20;
// How long the view is scrolled after an arrow at the screen's edge: a
// glance, not a search.
constexpr int kGlanceMs = 2000;

bool IsMarker(const CEntity& entity)
{
    return dynamic_cast<const CMarkerEntity*>(&entity) != nullptr;
}

// Perimeter, played from its words and arrows: the squad stays on the zone
// the first arrow shows and meets every raid that comes through the ring;
// once the Commander asks for it, a turret goes in the north gap and mines
// across the south-west one, of the three gaps the scout's arrows show.
class CMission0_1Plan : public CLevelPlan
{
public:
    void Turn(CScriptedPlayer& player) override
    {
        TraceTurn(player);
        std::vector<CEntity*> squad = player.Squad();
        if (squad.empty())
            return;
        player.LookAt(player.SquadCentre());
        if (!m_zoneShown)
        {
            m_zoneShown = ArrowPlace(player, IsCapturePoint, m_zone);
            if (!m_zoneShown)
                return;
        }
        if (player.IsHudShown(kBuildRing))
        {
            m_asked = true;
            ReadTheGaps(player);
        }
        if (DigIn(player))
            return;
        // "Hold the zone until dawn": raids inside the ring are met, then
        // the squad is back on its point.
        if (CEntity* raider = player.NearestAnyAlienTo(m_zone, kGuardReach))
            player.AssaultAlongWay(squad, raider->GetPos());
        else if ((CentreOf(squad) - m_zone).Length() > kHomeSlack)
            player.SendTo(squad, m_zone + vect2f(1.0f, 1.0f));
    }

private:
    // The gaps the Commander names, read off the scout's arrows: the view
    // is centred a little the named way from the zone, and of the gaps an
    // arrow marks there the one farthest that way is taken.
    void ReadTheGaps(CScriptedPlayer& player)
    {
        const struct
        {
            vect2f way;
            vect2f& gap;
            bool& seen;
        } named[] = {{vect2f(0.0f, 1.0f), m_north, m_northSeen},
                     {vect2f(-kDiagonal, -kDiagonal), m_southwest, m_southwestSeen}};
        for (const auto& look : named)
        {
            if (look.seen)
                continue;
            player.ShowAt(m_zone + look.way * kLookAhead, vect2f(0.5f, 0.5f), kGlanceMs);
            // The arrows glide after the scroll before they are read.
            player.Step(kArrowSettleSteps);
            float farthest = 0.0f;
            for (const CEntity* pointed : player.Pointed())
            {
                const float along = (pointed->GetPos() - m_zone).Dot(look.way);
                if (IsMarker(*pointed) && along > farthest)
                {
                    farthest = along;
                    look.gap = pointed->GetPos();
                    look.seen = true;
                }
            }
        }
    }

    // "A turret in the north gap, mines across the south-west one", once the
    // Commander has said it (the build menu's ring shows it) and while the
    // build points last. True while the squad is busy with it.
    bool DigIn(CScriptedPlayer& player)
    {
        if (!m_northSeen || !m_southwestSeen || !m_asked)
            return false;
        const struct
        {
            vect2f site;
            const char* kind;
            const char* button;
            int price;
        } works[] = {{m_north, "Turret", "Place:Turret", kTurretPrice},
                     {m_southwest, "MineField", "Place:Mines", kMinesPrice}};
        for (const auto& work : works)
        {
            if (BuildingNear(player, work.site, work.kind))
                continue;
            if (player.BuildPoints() < work.price)
                return false;
            const bool placed = PlaceFromArmoury(player, work.button, work.site);
            if (PlanTraced())
                std::printf("  dig in: %s at (%.0f, %.0f)%s\n", work.kind, work.site.x, work.site.y,
                            placed ? "" : ", not offered");
            return true;
        }
        return false;
    }

    static constexpr int kTurretPrice = 8;
    static constexpr int kMinesPrice = 4;

    bool m_zoneShown = false;
    vect2f m_zone;
    bool m_northSeen = false;
    bool m_southwestSeen = false;
    vect2f m_north;
    vect2f m_southwest;
    bool m_asked = false;
};

const bool registered =
    RegisterLevelPlan("missions/mission0_1.lua", [] { return std::make_unique<CMission0_1Plan>(); }) &&
    RegisterObjectiveChecks("missions/mission0_1.lua",
                            {{"Hold", [](CScriptedPlayer& player)
                              {
                                  const CCapturePoint* zone = player.Point("LZ_Point");
                                  return player.GetSteps() * player.GetStepMs() >= kNightMs && zone &&
                                         zone->IsLocked();
                              }}});
} // namespace
