// The human buildings a skirmish starts with: the random map's enemy
// structures, taken by the aliens, and the campaign's start turret.

#include "engine/ParamMap.h"
#include "human/HumanBuilding.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "world/core/Entity.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace
{
// Launches a random skirmish on a headless world and inspects the human buildings it starts with.
// Each test picks a seed and whether the start turret is asked for, launches, then gathers the
// buildings and filters them by infestation. The fixture's aliases and host exist before the
// launch and outlive the world, which is local to the test.
class SkirmishBuildingsTest : public ::testing::Test
{
protected:
    HeadlessWorld Launch(const std::string& seed, bool startTurret)
    {
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", "DATA:levels/random/random2.lua");
        params.SetParam("LevelSeed", seed);
        // Without the buff the key is left out altogether, not set to "No".
        if (startTurret)
            params.SetParam("CampaignBuff:BUFF_START_TURRET", "Yes");
        return MakeLaunchedWorld(&m_host, params);
    }
    static std::vector<CHumanBuilding*> BuildingsOf(CGameWorld& world)
    {
        // Entities made during the launch may still be pending; merging first puts them in the
        // list walked below.
        MergePendingEntitiesOf(world);
        std::vector<CHumanBuilding*> found;
        for (CEntity* entity : EntityListOf(world))
            if (auto* building = dynamic_cast<CHumanBuilding*>(entity))
                found.push_back(building);
        // The pointers are borrowed from the world and are good only while it lives.
        return found;
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    // Declared after the folder because it reads its path; destruction runs in reverse, so the
    // alias goes first.
    CAliasScope m_user{"USER", m_userDir.Path()};
    CFakeGameStateHost m_host{std::set<std::string>{}, 1280, 720};
};

TEST_F(SkirmishBuildingsTest, TheRandomMapsEnemyStructuresStandInfestedAndWorking)
{
    // Summed over all three seeds, so one map without infested buildings does not fail the test,
    // while none at all does.
    int infested = 0;
    for (const char* seed : {"20261214", "7", "31337"})
    {
        HeadlessWorld world = Launch(seed, false);
        ASSERT_NE(world, nullptr);
        for (CHumanBuilding* building : BuildingsOf(*world))
        {
            if (!building->GetIsInfested())
                continue;
            ++infested;
            EXPECT_TRUE(building->GetIsComplete()) << building->GetBuildingKey();
            EXPECT_EQ(building->GetTeam(), TEAM_RED);
            EXPECT_EQ(building->GetCommandable(), nullptr) << "the player cannot order it";
            EXPECT_TRUE(building->GetIsAutoBuild()) << "its ruin grows back";
        }
    }
    EXPECT_GT(infested, 0) << "the arranger places enemy turrets, mortars, projectors and guns";
}

TEST_F(SkirmishBuildingsTest, TheCampaignsStartTurretStandsFinishedBesideTheSquad)
{
    HeadlessWorld world = Launch("20261214", true);
    ASSERT_NE(world, nullptr);
    int turrets = 0;
    for (CHumanBuilding* building : BuildingsOf(*world))
    {
        // Infested turrets belong to the map's enemy structures, so only a clean one counts as the
        // campaign's.
        if (building->GetBuildingKey() != "Turret" || building->GetIsInfested())
            continue;
        ++turrets;
        EXPECT_TRUE(building->GetIsComplete());
        EXPECT_FALSE(building->GetRecycling().GetIsRecyclable());
    }
    // Also catches an empty result, for which the loop's checks would never run.
    EXPECT_EQ(turrets, 1);
}
} // namespace
