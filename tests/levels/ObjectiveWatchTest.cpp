/*
 * Runs a small scripted level headless and tests what the objective watch reports about it. The
 * fixture writes the script and its map into a temporary folder, and the test launches them
 * through an alias as a fixed campaign mission. A scripted player then steps the world with the
 * watch looking after each step. The faults are read twice from that one run, first as if the
 * level was not won, then as if it was.
 */
#include "ObjectiveWatch.h"
#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "world/MissionFakes.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The level runner's watch over a level's objectives, on a yard whose script
// ticks its lines at fixed times: the checks say when the words of each are
// done, and the watch tells a line ticked too early, one never ticked and
// one left open at a win from the lines that behave.
namespace
{
constexpr int kStep = 16;
constexpr int kPlayMs = 8000;

// The times here pair with the checks in the test: "early" is ticked at 2000 ms against words done
// at 3000, "prompt" at 3500 against 3000. Moving one side without the other changes which lines
// count as faults.
const char* const kLevel = R"(
Include("DATA:levels/include/general_utils.lua")
Level = {
    MapSkinFilename = "caves.lua",
    Parameters = { MarineCount = 2, StartBuildPoints = 0, MaxHiveLevel = 2 },
    Rules = {},
}
function Level.MapGenScript()
    MapGeometry:LoadSVG("yard.svg")
    MapEntities:LoadSVG("yard.svg")
    return true
end
After(200, function()
    GameWorld:AddObjective("early", "Ticked a second before its words are done")
    GameWorld:AddObjective("prompt", "Ticked half a second after its words are done")
    GameWorld:AddObjective("never", "Never ticked")
    GameWorld:AddObjective("unchecked", "Left open, with no check")
    GameWorld:AddObjective("optional", "Optional: left open, and the level won without it")
end)
After(2000, function() GameWorld:ChangeObjectiveStatus("early", "complete") end)
After(3500, function() GameWorld:ChangeObjectiveStatus("prompt", "complete") end)
)";

class ObjectiveWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::ifstream yard(KRELVANE_GAME_DIR "/Data/levels/testyard/testyard.svg");
        // Saved as yard.svg because the script loads its map under that name.
        m_levels.Write("yard.svg", std::string(std::istreambuf_iterator<char>(yard), {}));
        m_levels.Write("watched.lua", kLevel);
    }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    // Each folder is declared before the alias that takes its path, since members are built in
    // this order.
    CTempDir m_levels;
    CAliasScope m_levelAlias{"WATCHTEST", m_levels.Path()};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CLogCapture m_log;
    // Declared last, so it is destroyed first, while the aliases and folders still exist.
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
};

// Done from the given time of play on.
ObjectiveCheck DoneFrom(const char* id, int ms, CGameWorld& world)
{
    // The check keeps a reference to the world, so the world has to outlive the watch that holds
    // it.
    return {id, [ms, &world](CScriptedPlayer&) { return EntitiesOf(world).GetSimTime() >= ms; }};
}
} // namespace

TEST_F(ObjectiveWatchTest, TellsEarlyMissingAndOpenTicksFromPromptOnes)
{
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", "WATCHTEST:watched.lua");
    params.SetParam("MissionName", "watched");
    params.SetParam("LevelSeed", "20261215");
    HeadlessWorld world = MakeLaunchedWorld(m_host.get(), params);
    ASSERT_TRUE(world);
    ASSERT_FALSE(StateOf(*world).HasFailed()) << m_log.Text();
    CScriptedPlayer player(StateOf(*world), *world, kStep);
    CObjectiveWatch watch(
        *world, player,
        {DoneFrom("early", 3000, *world), DoneFrom("prompt", 3000, *world), DoneFrom("never", 1000, *world)});
    // The hook refers to the local watch, so it is cleared once the 8000 / 16 = 500 steps are
    // played.
    player.SetAfterStep([&] { watch.Look(); });
    player.Step(kPlayMs / kStep);
    player.SetAfterStep(nullptr);

    const std::vector<std::string> lost = watch.Faults(false);
    const auto says = [](const std::vector<std::string>& faults, const std::string& words)
    {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(words) != std::string::npos; });
    };
    EXPECT_TRUE(says(lost, "\"early\" ticked at")) << "a tick before the words were done";
    EXPECT_TRUE(says(lost, "\"never\" stayed open")) << "words done and the line never ticked";
    EXPECT_FALSE(says(lost, "\"prompt\"")) << "a tick within the script's grace is no fault";
    EXPECT_FALSE(says(lost, "not ticked")) << "an open line is a fault only at a win";
    // Exactly the two faults above: a third would mean "unchecked" or "optional" was reported
    // without a win.
    EXPECT_EQ(2u, lost.size());

    const std::vector<std::string> won = watch.Faults(true);
    // Faults at a win quote the objective's text, while those above quote its id.
    EXPECT_TRUE(says(won, "won with \"Left open, with no check\" not ticked"));
    EXPECT_TRUE(says(won, "won with \"Never ticked\" not ticked"));
    EXPECT_FALSE(says(won, "won with \"Ticked half")) << "a ticked line is no fault at a win";
    EXPECT_FALSE(says(won, "Optional")) << "an optional line may stay open at a win";
}
