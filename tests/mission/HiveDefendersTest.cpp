// A hive a level raises hands its point to the aliens with the point itself
// as the destination: the defenders come out round the point without a path
// and stay there. Played on the shipped random cave, through the script API
// a level calls, at a spot of the floor far from the marines and the nests.

#include "alien/BaseZombie.h"
#include "engine/ParamMap.h"
#include "map/VectorMap.h"
#include "mission/CapturePoint.h"
#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;
// How far a quiet spot keeps from every capture point and every marine.
constexpr float kQuietDistance = 60.0f;
// Room round the spot: the hive, its ring of towers and the defenders.
constexpr float kSpotClearance = 12.0f;
// Past the level's quiet start and long before its waves resume.
constexpr int kSettleMs = 2000;
// A hundred defenders at one a step, with a step to spare.
constexpr int kReleaseMs = 101 * kStep;

class HiveDefendersTest : public ::testing::Test
{
protected:
    void Launch(const char* seed)
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        params.SetParam("LevelSeed", seed);
        params.SetParam("MissionName", "Skirmish");
        m_state = m_host.PlaceState(ReleaseAsState(MakeLaunchedWorld(&m_host, params)));
        m_world = GameWorldOf(m_state);
        ASSERT_NE(nullptr, m_world);
        ASSERT_FALSE(m_state->HasFailed());
        m_state->Enter(0);
    }

    IEntityWorld& Entities() { return EntitiesOf(*m_world); }

    // The open floor farthest from the points and the marines, on a coarse grid.
    bool FindQuietSpot(vect2f& spot)
    {
        const CVectorMap& map = Entities().GetVectorMap();
        std::vector<vect2f> busy;
        for (CEntity* entity : EntityListOf(*m_world))
            if (dynamic_cast<CCapturePoint*>(entity) || entity->GetTeam() == TEAM_BLUE)
                busy.push_back(entity->GetPos());
        float best = 0.0f;
        for (float x = kSpotClearance; x < map.GetWidth() - kSpotClearance; x += 4.0f)
            for (float y = kSpotClearance; y < map.GetHeight() - kSpotClearance; y += 4.0f)
            {
                const vect2f at(x, y);
                vect2f normal;
                if (map.IsInsideWall(at) || map.CircleWallContact(at, kSpotClearance, normal))
                    continue;
                float nearest = FLT_MAX;
                for (const vect2f& other : busy)
                    nearest = std::min(nearest, (other - at).Length());
                if (nearest > best)
                {
                    best = nearest;
                    spot = at;
                }
            }
        return best > kQuietDistance;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CStackHost m_host;
    CGameState* m_state = nullptr;
    CGameWorld* m_world = nullptr;
};
} // namespace

// The level's quiet start sets the spawn rate 200 ms in, and a change of the
// rate ends every point's running wave, a new hive's release among them. A
// hive raised after it sends all 100; one raised before it sends those that
// came out until then. Either way every defender that came out stays.
TEST_F(HiveDefendersTest, ARaisedHivesDefendersStayAtTheirPoint)
{
    struct Case
    {
        int raisedAtMs;
        bool allHundred;
    };
    const Case cases[] = {{kSettleMs, true}, {0, false}};
    for (const char* seed : {"20261215", "424242", "7"})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(seed) + " at " + std::to_string(c.raisedAtMs) + " ms");
            m_host.m_stack.DeleteAllStates();
            Launch(seed);
            for (int t = 0; t < c.raisedAtMs; t += kStep)
                SimulateWorld(*m_world, kStep);
            vect2f spot;
            ASSERT_TRUE(FindQuietSpot(spot)) << "no quiet floor on this cave";

            CLogCapture log;
            char lua[128];
            std::snprintf(lua, sizeof lua, "GameWorld:SpawnHive(vect2f(%.1f, %.1f))", spot.x, spot.y);
            ASSERT_TRUE(LevelScriptOf(*m_world).LoadBuffer(lua)) << log.Text();
            CCapturePoint* point = nullptr;
            for (CEntity* entity : PendingEntitiesOf(*m_world))
                if (auto* candidate = dynamic_cast<CCapturePoint*>(entity))
                    if (candidate->GetPos() == spot)
                        point = candidate;
            ASSERT_NE(nullptr, point);
            ASSERT_EQ(100, point->GetSpawnAmount());

            // Each alien that first shows up inside the point's circle is
            // one of its defenders; the cave's own come from its nests, far
            // from here. 1.6 s of play: one defender a step.
            std::map<int, const CEntity*> defenders;
            std::set<int> seen;
            for (CEntity* entity : EntityListOf(*m_world))
                seen.insert(entity->GetHandleKey());
            for (int t = 0; t < kReleaseMs; t += kStep)
            {
                SimulateWorld(*m_world, kStep);
                for (CEntity* entity : EntityListOf(*m_world))
                    if (seen.insert(entity->GetHandleKey()).second && dynamic_cast<CBaseZombie*>(entity) &&
                        (entity->GetPos() - spot).Length() <= point->GetRadius())
                        defenders[entity->GetHandleKey()] = entity;
            }
            EXPECT_EQ(0, point->GetSpawnAmount()) << "released, or ended by the rate change";
            if (c.allHundred)
                EXPECT_EQ(100u, defenders.size());
            else
                EXPECT_GT(100u, defenders.size()) << "the rate change ended the release";
            ASSERT_FALSE(defenders.empty());

            int strayed = 0;
            float farthest = 0.0f;
            for (const auto& [key, defender] : defenders)
            {
                ASSERT_EQ(point->GetEntityByHandleKey(key), defender) << "a defender died at a quiet spot";
                EXPECT_FALSE(static_cast<const CBaseZombie*>(defender)->GetHasMoveTarget()) << "a path";
                const float distance = (defender->GetPos() - spot).Length();
                farthest = std::max(farthest, distance);
                strayed += distance > kSpotClearance;
            }
            EXPECT_EQ(0, strayed) << "the farthest stands " << farthest << " from its point";
        }
}
