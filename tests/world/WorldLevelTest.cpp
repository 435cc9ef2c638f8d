/*
 * Builds whole worlds without a window, from the shipped test yard or from small Lua levels
 * written by the tests, and checks what a player or script would meet. Constructing a world runs
 * the level load to its end, so a test fills a parameter map, builds, asks whether the world
 * failed, and then reads its counters, its bus or the Lua globals the level left behind.
 * Constants, the audio engine, the random generator and the file hash cache are shared by the
 * process, so what one test changes there can reach the next. The game id and control group tests
 * near the end need no world.
 */
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/LuaTable.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"
#include "support/AliasScope.h"
#include "support/GameClasses.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeEventReporter.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/fakes/FakeGameStateHost.h"
#include "ShippedData.h"
#include "world/input/ControlGroups.h"
#include "world/contracts/HumanForces.h"
#include "world/level/GameWorld.h"
#include "online/EventReporter.h"
#include "world/replay/MissionRunRecord.h"
#include "world/core/NotificationCenter.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/replay/WorldReplay.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>
#include <luabind/object.hpp>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kTestYard = "DATA:levels/testyard/testyard.lua";

// Sets process-wide constants for one test and takes them out again.
class CConstantScope
{
public:
    // Copies the whole table, not just the names set later, so a value that the test overwrites
    // can be put back too.
    CConstantScope() : m_saved(CConstantManager::GetInstance().GetValues()) {}
    ~CConstantScope()
    {
        // Clearing comes first because writing the saved values back would not remove names the
        // test added. Without it a "DifficultyScript:2" set for one case would still be found by
        // the next.
        CConstantManager& constants = CConstantManager::GetInstance();
        constants.Clear();
        for (const auto& [name, value] : m_saved)
            constants.SetString(name, value);
    }
    // Constants that existed before the scope stay visible beside the new one, since the scope
    // does not empty the table when it starts.
    void Set(const std::string& name, const std::string& value)
    {
        CConstantManager::GetInstance().SetString(name, value);
    }

private:
    CNamedValueMap::Values m_saved;
};

// The seed is fixed so that every build of a level draws the same random numbers; a test that
// wants a fresh seed fills its own parameters instead.
CParamMap CampaignLevel(const std::string& levelFile)
{
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", levelFile);
    params.SetParam("LevelSeed", "7");
    return params;
}

// Reads the state of the main level script only. Additional scripts have states of their own, and
// their globals have to be read through their own managers.
std::string LuaGlobalString(CGameWorld& world, const std::string& name)
{
    return LuaTable::GetString(world.GetLevelScriptManager().GetGlobals(), name);
}

// The game's own data (the shipped level and skins) under its real aliases,
// and an empty save folder.
class WorldLevelTest : public ::testing::Test
{
protected:
    // The world gets a bare pointer to its host, so the fixture owns the host and must keep it for
    // as long as the world lives. The game classes are registered before the constructor runs,
    // because the level's scripts already run inside it.
    std::unique_ptr<CGameWorld> Build(const CParamMap& params, std::atomic<float>* progress = nullptr,
                                      std::set<std::string> options = {},
                                      const CGameWorld::ServicesSetUp& setUp = nullptr)
    {
        // A world may outlive the next Build, and it reports to its host as it goes.
        if (m_host)
            m_oldHosts.push_back(std::move(m_host));
        m_host = std::make_unique<CFakeGameStateHost>(std::move(options));
        UseGameClasses();
        return std::make_unique<CGameWorld>(m_host.get(), params, progress, setUp);
    }

    CShippedData m_shipped;
    // Emptied only with the fixture. Worlds are locals of the test body and are destroyed before
    // that, so none of them is left with a freed host.
    std::vector<std::unique_ptr<CFakeGameStateHost>> m_oldHosts;
    std::unique_ptr<CFakeGameStateHost> m_host;
};

// Scripts of the test's own in a folder of their own, as "DATA:" names.
class WorldScriptTest : public WorldLevelTest
{
protected:
    // Members are set up in the order of their declaration, so the folder must stay declared above
    // the alias that takes its path. On the way out the alias goes first and never names a deleted
    // folder.
    WorldScriptTest() : m_scripts("DATA", m_scriptDir.Path()) {}

    // Returns the name under the alias, not the path on disk, which is the form that level
    // parameters and Lua load calls expect. Writing a name again puts new text in the same file.
    std::string Script(const std::string& name, const std::string& text)
    {
        m_scriptDir.Write(name, text);
        return "DATA:" + name;
    }

    CTempDir m_scriptDir;
    CAliasScope m_scripts;
};
} // namespace

TEST_F(WorldLevelTest, TheTestYardBuildsWithoutAWindow)
{
    // Starts below any real progress, so reading 1 afterwards proves that the build wrote it.
    std::atomic<float> progress{-1.0f};
    // Has to exist before the build, since the lines looked for below are logged while the level
    // loads.
    CLogCapture log;
    auto world = Build(CampaignLevel(kTestYard), &progress);

    ASSERT_FALSE(world->HasFailed());
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(world->GetGamePhase(), GS_RUNNING);
    EXPECT_FALSE(world->GetIsGameOver());
    EXPECT_FALSE(world->GetIsPaused());
    EXPECT_EQ(world->GetLevelFile(), kTestYard);
    // The engine outlives this world, so a mute left on by loading would silence whatever runs
    // next.
    EXPECT_FALSE(CAudioEngine::GetInstance().IsMuted());

    // The drawing's floor and rocks, fitted to the map.
    const CVectorMap& map = world->GetVectorMap();
    EXPECT_GT(map.GetWidth(), 360.0f);
    EXPECT_GT(map.GetHeight(), 260.0f);
    EXPECT_FALSE(map.IsInsideWall(vect2f(map.GetWidth() * 0.5f, map.GetHeight() * 0.5f)));

    // The drawing's start camera is placed even where some of its other
    // objects' classes do not exist; those are skipped with a line each. The
    // level starts with its squad of "MarineCount" marines, its tech station,
    // and its tower hardpoint stands with what it brings (its wall and heal bot).
    EXPECT_EQ(world->GetCamera().GetScale(), 2.0f);
    // Skipped classes are logged by name, so these three checks make sure that the objects the
    // level depends on were not among the skipped ones.
    EXPECT_FALSE(log.Contains("unknown class \"CTechStation\""));
    EXPECT_FALSE(log.Contains("unknown class \"CTowerHardpoint_Towers\""));
    EXPECT_FALSE(log.Contains("HumanForces: no marine can be made yet"));
    int marines = 0;
    for (CEntity* entity : EntityListOf(*world))
        marines += AsMarine(entity) != nullptr ? 1 : 0;
    EXPECT_EQ(marines, 4);
    // Four marines and the tech station make five, so a sixth entity has to come from something
    // else the drawing places, such as the hardpoint.
    EXPECT_GT(world->GetEntityCount(), 5);

    // The level's skin ran in the skin state.
    EXPECT_TRUE(LuaTable::IsTable(world->GetLevelSkinManager().GetLevelSkin()));

    // Its mission information: 10 BP x 1.25 rounds half up to 13.
    EXPECT_EQ(world->GetStartingTeamSize(), 4);
    EXPECT_EQ(world->GetCounters().GetBuildPoints(), 13);
    EXPECT_EQ(world->GetMaxHiveLevel(), 2);
    EXPECT_EQ(world->GetLevelParams().GetString("MarineCount", ""), "4");
    EXPECT_EQ(world->GetLevelRules().GetString("NoReinforcements", ""), "true");

    // The seed was given as "7"; the record keeps it padded to eight digits.
    EXPECT_EQ(world->GetGameRecord().m_seedText, "00000007");
}

TEST_F(WorldLevelTest, TheLevelsDebugCallReceivesItsPosition)
{
    auto world = Build(CampaignLevel(kTestYard));
    ASSERT_FALSE(world->HasFailed());
    EXPECT_TRUE(world->CallLevelFunctionAt("OnDebugCall", vect2f(12.5f, -3.0f)));
    // The chunk runs in the level's own state and turns the value into text there, so the C++ side
    // only has to read a string global.
    ASSERT_TRUE(world->GetLevelScriptManager().LoadBuffer("seen = tostring(Level.lastDebugCall)"));
    EXPECT_EQ(LuaGlobalString(*world, "seen"), "vect2f(12.5, -3)");
    EXPECT_FALSE(world->CallLevelFunctionAt("NoSuchFunction", vect2f()));

    // The HUD's debug command calls it without arguments.
    world->OnUIEvent("OnDebugCall", nullptr);
    ASSERT_TRUE(world->GetLevelScriptManager().LoadBuffer("seen = tostring(Level.lastDebugCall)"));
    // The first call left a position in the same field, so "nil" shows that the second call really
    // ran and passed nothing on.
    EXPECT_EQ(LuaGlobalString(*world, "seen"), "nil");
}

TEST_F(WorldLevelTest, AnyOtherGameTypeBuildsAnIdleWorld)
{
    CParamMap params;
    params.SetParam("GameType", "Skirmish");
    // A valid level is named on purpose: the game type alone decides that it is not loaded, and
    // the level file reads empty below.
    params.SetParam("LevelFile", kTestYard);
    std::atomic<float> progress{-1.0f};
    auto world = Build(params, &progress);
    EXPECT_FALSE(world->HasFailed());
    EXPECT_EQ(world->GetGamePhase(), GS_NOT_STARTED);
    // Idle is not failed: the world reports no error, yet it counts as over because no game was
    // ever started.
    EXPECT_TRUE(world->GetIsGameOver());
    EXPECT_EQ(world->GetLevelFile(), "");
    EXPECT_EQ(world->GetVectorMap().GetWidth(), 0.0f);
    EXPECT_EQ(progress, 1.0f);
}

TEST_F(WorldLevelTest, OptionDebugSetsTheDebugMode)
{
    // Each world here is a temporary that dies at the end of its statement, while its host stays
    // with the fixture. Without a game type no level loads, and the option is still read.
    EXPECT_FALSE(Build(CParamMap())->GetDebugMode());
    EXPECT_TRUE(Build(CParamMap(), nullptr, {"debug"})->GetDebugMode());
}

TEST_F(WorldLevelTest, ARandomGameFindsItsDifficultyScript)
{
    struct Case
    {
        const char* name;
        const char* difficultyScript; // the parameter
        const char* difficulty;
        std::vector<std::pair<std::string, std::string>> constants;
        std::string expected; // the level file chosen
    };
    const std::string yard = kTestYard;
    // The script is looked for in three places, and the first hit wins: the parameter, then the
    // constant for the chosen difficulty, then the one for difficulty 0. With difficulty "2" that
    // means "DifficultyScript:2" before "DifficultyScript:0". The losing entries, "DATA:other.lua"
    // and "x", would show up as a wrong level file if the order changed.
    const Case cases[] = {
        {"the parameter wins", kTestYard, "2", {{"DifficultyScript:2", "DATA:other.lua"}}, yard},
        {"the constant of the difficulty",
         "",
         "2",
         {{"DifficultyScript:2", yard}, {"DifficultyScript:0", "x"}},
         yard},
        {"the constant of difficulty 0 without one", "", "2", {{"DifficultyScript:0", yard}}, yard},
        {"no difficulty at all", "", "", {{"DifficultyScript:0", yard}}, yard},
    };
    for (const Case& c : cases)
    {
        // One scope per case, declared ahead of the world, so the constants stay in place until
        // that world is destroyed and are gone before the next case sets its own.
        CConstantScope constants;
        for (const auto& [name, value] : c.constants)
            constants.Set(name, value);
        CParamMap params;
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", c.difficultyScript);
        params.SetParam("Difficulty", c.difficulty);
        auto world = Build(params);
        EXPECT_EQ(world->GetLevelFile(), c.expected) << c.name;
        EXPECT_FALSE(world->HasFailed()) << c.name;
    }

    // Nothing names a script: the level fails rather than running nothing.
    CParamMap params;
    params.SetParam("GameType", "Random");
    // The scopes of the loop have ended by now, so this relies on the process holding no
    // difficulty script constant of its own.
    EXPECT_TRUE(Build(params)->HasFailed());
}

// A generated level never starts without its squad: a cave in which the
// arranger found no landing area is grown again, and when none of its caves
// has one the level fails to load instead of starting empty.
TEST_F(WorldLevelTest, AGeneratedCaveWithoutALandingAreaIsGrownAgain)
{
    CTempDir dir;
    // An alias of its own leaves "DATA:" leading to the shipped files, from which the script
    // includes its level utilities.
    const CAliasScope alias("CAVETEST", dir.Path());
    auto level = [&dir](const char* file, int firstLandingCave)
    {
        // The number is written as a Lua line ahead of the fixed text. With 2, the first cave
        // skips the landing area and the second places it, so the arranger runs twice; with 1000,
        // no cave within the limit of eight ever gets one.
        dir.Write(file, "FirstLandingCave = " + std::to_string(firstLandingCave) + R"lua(
Include("DATA:levels/include/level_utils.lua")
Level = { Parameters = { MarineCount = 2 } }
Caves = 0
local function Arrange()
    Caves = Caves + 1
    MapEntities:GenerateLocations()
    -- Before this cave the arranger is asked for no landing area, as if the
    -- cave had no room for one.
    if Caves >= FirstLandingCave then
        MapEntities:PlaceLandingArea(30)
    end
    MapEntities:FinalizePlacement()
end
function Level.MapGenScript()
    Level.landingArea = GrowCaveWithLandingArea("cavetest", 4000, 1.0, Arrange)
end
)lua");
        return std::string("CAVETEST:") + file;
    };
    {
        CLogCapture log;
        auto world = Build(CampaignLevel(level("second.lua", 2)));
        ASSERT_FALSE(world->HasFailed()) << log.Text();
        // The script counts its own arranger calls: exactly 2 means that growing stopped at the
        // first cave with a landing area.
        EXPECT_EQ(LuaTable::GetInt(world->GetLevelScriptManager().GetGlobals(), "Caves"), 2);
        EXPECT_TRUE(log.Contains("cavetest: cave 1 has no room for a landing area; growing another"))
            << log.Text();
        EXPECT_GT(world->GetSquad().GetSize(), 0);
    }
    {
        // A fresh capture, so lines from the level that succeeded above cannot satisfy this check.
        CLogCapture log;
        auto world = Build(CampaignLevel(level("never.lua", 1000)));
        EXPECT_TRUE(world->HasFailed());
        EXPECT_TRUE(log.Contains("cavetest: no cave of 8 had room for a landing area")) << log.Text();
    }
}

// The world lands no squad of its own on a generated map: a level script
// that lays out a landing area and puts no marines there starts without any.
TEST_F(WorldLevelTest, TheWorldLandsNoSquadOnTheLandingAreaByItself)
{
    CTempDir dir;
    const CAliasScope alias("CAVETEST", dir.Path());
    dir.Write("bare.lua", R"lua(
Level = { Parameters = { MarineCount = 2 } }
function Level.MapGenScript()
    MapGeometry:Randomize(4000, 1.0)
    MapEntities:GenerateLocations()
    MapEntities:PlaceLandingArea(30)
    MapEntities:FinalizePlacement()
    local landing = vect2f()
    Landed = MapEntities:GetLandingArea(landing)
    return true
end
)lua");
    CLogCapture log;
    auto world = Build(CampaignLevel("CAVETEST:bare.lua"));
    ASSERT_FALSE(world->HasFailed()) << log.Text();
    // Checked first because an empty squad proves nothing unless there really was a landing area
    // to put it on.
    ASSERT_TRUE(LuaTable::GetBool(world->GetLevelScriptManager().GetGlobals(), "Landed"));
    EXPECT_EQ(world->GetSquad().GetSize(), 0);
}

TEST_F(WorldScriptTest, LevelsThatCannotStartLeaveTheWorldFailed)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* text; // null: no such file
        const char* logged;
    };
    // Each case breaks one thing only. The script in "caps.LUA" is valid Lua with a proper
    // function, so nothing but the spelling of its extension can make it fail.
    const Case cases[] = {
        {"capital extension", "caps.LUA", "Level = {} function Level.MapGenScript() return true end",
         "no .lua level script"},
        {"missing file", "missing.lua", nullptr, "cannot read"},
        {"syntax error", "broken.lua", "Level = {", "broken.lua"},
        {"no MapGenScript", "nomapgen.lua", "Level = {}", "is missing, is no function or raised"},
        {"MapGenScript no function", "five.lua", "Level = { MapGenScript = 5 }",
         "is missing, is no function or raised"},
        {"MapGenScript raises", "raise.lua", "Level = {} function Level.MapGenScript() error('no map') end",
         "no map"},
    };
    for (const Case& c : cases)
    {
        // Without a text the name is still formed but no file is written, which is how the missing
        // file case comes about.
        const std::string path = c.text ? Script(c.file, c.text) : std::string("DATA:") + c.file;
        CLogCapture log;
        std::atomic<float> progress{-1.0f};
        auto world = Build(CampaignLevel(path), &progress);
        EXPECT_TRUE(world->HasFailed()) << c.name;
        EXPECT_EQ(world->GetGamePhase(), GS_NOT_STARTED) << c.name;
        // A failed load leaves the constructor by another way than a good one, and must unmute the
        // shared engine there as well.
        EXPECT_FALSE(CAudioEngine::GetInstance().IsMuted()) << c.name;
        // Any value under 1 passes, including the untouched -1 when loading stops before its first
        // report.
        EXPECT_LT(progress, 1.0f) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << "\n" << log.Text();
    }
}

// Only a missing or raising function stops a level. Even false counts as success, so a script has
// to raise an error if it wants the load to fail.
TEST_F(WorldScriptTest, WhatMapGenScriptReturnsDoesNotStopTheLevel)
{
    const struct
    {
        const char* file;
        const char* text;
    } cases[] = {
        {"nil.lua", "Level = {} function Level.MapGenScript() end"},
        {"one.lua", "Level = {} function Level.MapGenScript() return 1 end"},
        {"false.lua", "Level = {} function Level.MapGenScript() return false end"},
    };
    for (const auto& c : cases)
    {
        CLogCapture log;
        auto world = Build(CampaignLevel(Script(c.file, c.text)));
        EXPECT_FALSE(world->HasFailed()) << c.file << "\n" << log.Text();
        EXPECT_EQ(world->GetGamePhase(), GS_RUNNING) << c.file;
    }
}

TEST_F(WorldScriptTest, ScriptsHearTheBusFromTheStartAndLeaveIt)
{
    // The raw string needs its own delimiter because the script contains a quoted closing bracket,
    // which would end a plain one early. The subscriptions are made while the file itself runs,
    // before MapGenScript is called, so the listener is in place when the game begins.
    const std::string level = Script("events.lua", R"lua(
        heard = ""
        Listener = {}
        function Listener:OnEvent(name, text, position, text2)
            heard = heard .. name .. "(" .. text .. "," .. position.x .. ")"
        end
        ScriptMgr:SubscribeToEvent("NT_BEGIN_GAME", Listener)
        ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Listener)
        Level = {}
        function Level.MapGenScript() return true end
    )lua");
    auto world = Build(CampaignLevel(level));
    ASSERT_FALSE(world->HasFailed());
    // The begin event has already arrived during the build, with an empty text and a position
    // whose x is 0.
    EXPECT_EQ(LuaGlobalString(*world, "heard"), "NT_BEGIN_GAME(,0)");

    CNotificationCenter& bus = *world->GetNotificationCenter();
    const vect2f where(3.0f, 4.0f);
    bus.PostNotification(NT_ENTITY_DESTROYED, "marine", &where, "");
    // The listener has run by the time the post returns, with no update in between. Its x of 3.0
    // is printed by Lua as 3.
    EXPECT_EQ(LuaGlobalString(*world, "heard"), "NT_BEGIN_GAME(,0)NT_ENTITY_DESTROYED(marine,3)");
    EXPECT_EQ(bus.GetSubscriberCount(NT_ENTITY_DESTROYED), 1);

    // Dropped by the script: gone from the bus after the manager's next update.
    ASSERT_TRUE(world->GetLevelScriptManager().LoadBuffer("ScriptMgr:UnsubscribeEvent(Listener)"));
    // Unsubscribing is only completed in the manager's update, so the count is checked after this
    // call, not straight after the script asked.
    world->GetLevelScriptManager().Update(16);
    bus.PostNotification(NT_ENTITY_DESTROYED, "again", &where, "");
    EXPECT_EQ(bus.GetSubscriberCount(NT_ENTITY_DESTROYED), 0);
    EXPECT_EQ(LuaGlobalString(*world, "heard"), "NT_BEGIN_GAME(,0)NT_ENTITY_DESTROYED(marine,3)");
}

TEST_F(WorldScriptTest, AWorldWithLiveScriptSubscriptionsComesApartCleanly)
{
    // Both scripts still hold subscriptions when the world goes: each must
    // leave the bus before the bus is freed (the sanitizer run sees it).
    Script("extra.lua", R"(
        Extra = {}
        function Extra:OnEvent() end
        ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Extra)
    )");
    const std::string level = Script("main.lua", R"(
        Main = {}
        function Main:OnEvent() end
        ScriptMgr:SubscribeToEvent("NT_ENTITY_DESTROYED", Main)
        Level = {}
        function Level.MapGenScript()
            GameWorld:LoadAdditionalLUAFile("DATA:extra.lua")
            return true
        end
    )");
    auto world = Build(CampaignLevel(level));
    ASSERT_FALSE(world->HasFailed());
    ASSERT_EQ(world->GetAdditionalScripts().size(), 1u);
    // One subscription comes from each script manager, so both managers have something to take off
    // the bus.
    EXPECT_EQ(world->GetNotificationCenter()->GetSubscriberCount(NT_ENTITY_DESTROYED), 2);
    // Destroyed here by hand so that the teardown is plainly the last step under test, with the
    // fixture and its host still whole.
    world.reset();
}

TEST_F(WorldScriptTest, AdditionalScriptsAreKeptOnlyWhenTheyCouldBeRead)
{
    Script("good.lua", "extraRan = true");
    Script("bad.lua", "this is not lua");
    // Holds the same text as "good.lua", so only its extension can keep it from running.
    Script("notes.txt", "extraRan = true");
    const std::string level = Script("level.lua", R"(
        Level = {}
        function Level.MapGenScript()
            GameWorld:LoadAdditionalLUAFile("DATA:good.lua")
            GameWorld:LoadAdditionalLUAFile("DATA:bad.lua")
            GameWorld:LoadAdditionalLUAFile("DATA:notes.txt")
            GameWorld:LoadAdditionalLUAFile("DATA:absent.lua")
            return true
        end
    )");
    auto world = Build(CampaignLevel(level));
    ASSERT_FALSE(world->HasFailed());
    // The failing script is kept with the good one; the others never run.
    const auto& scripts = world->GetAdditionalScripts();
    // A file that was read but does not compile still counts, which makes two: "good.lua" and
    // "bad.lua". They are kept in the order of loading, so index 0 is the good one.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_TRUE(LuaTable::GetBool(scripts[0]->GetGlobals(), "extraRan"));
    // Each runs in a state of its own.
    EXPECT_FALSE(LuaTable::GetBool(world->GetLevelScriptManager().GetGlobals(), "extraRan"));
}

TEST_F(WorldScriptTest, TheSimulationStepsEveryScriptUntilItEnds)
{
    // With steps of 16 it counts 16, then 32, and ends itself on the second step. A third call
    // would leave 48 behind.
    Script("brief.lua", R"lua(
        ticks = 0
        ScriptMgr:SetUpdateCallback(function(dt)
            ticks = ticks + dt
            if ticks >= 32 then ScriptMgr:TerminateScript() end
        end)
    )lua");
    const std::string level = Script("steps.lua", R"lua(
        ticks = 0
        ScriptMgr:SetUpdateCallback(function(dt) ticks = ticks + dt end)
        Level = {}
        function Level.MapGenScript()
            GameWorld:LoadAdditionalLUAFile("DATA:brief.lua")
            return true
        end
    )lua");
    auto world = Build(CampaignLevel(level));
    ASSERT_FALSE(world->HasFailed());
    ASSERT_EQ(world->GetAdditionalScripts().size(), 1u);
    // Shares ownership, since the world drops a script once it has ended and its globals could not
    // be read afterwards.
    const std::shared_ptr<LevelScriptManager> brief = world->GetAdditionalScripts()[0];
    for (int step = 0; step < 3; ++step)
        world->UpdateSimulation(16);
    // Three steps of 16 make 48: the level script goes on being stepped after the other one has
    // ended.
    EXPECT_EQ(LuaTable::GetInt(world->GetLevelScriptManager().GetGlobals(), "ticks"), 48);
    // It ended after its second step and was not stepped again.
    EXPECT_EQ(LuaTable::GetInt(brief->GetGlobals(), "ticks"), 32);
    EXPECT_TRUE(world->GetAdditionalScripts().empty());
}

TEST_F(WorldScriptTest, ALevelWithoutParametersKeepsTheStartValues)
{
    const std::string level = Script("plain.lua", "Level = {} function Level.MapGenScript() return true end");
    CConstantScope constants;
    auto world = Build(CampaignLevel(level));
    ASSERT_FALSE(world->HasFailed());
    EXPECT_EQ(world->GetStartingTeamSize(), 5);
    EXPECT_EQ(world->GetMaxHiveLevel(), 4);
    EXPECT_EQ(world->GetCounters().GetBuildPoints(), 12);
    EXPECT_EQ(world->GetMaxSpawnRate(), 30.0f);
    // No map and no camera object: the camera is still usable.
    EXPECT_GT(world->GetCamera().GetScale(), 0.0f);
    // An infinite scale would pass the check above, so finiteness is asked for separately.
    EXPECT_TRUE(std::isfinite(world->GetCamera().GetScale()));

    struct Case
    {
        const char* parameters;
        int buildPoints;
    };
    // Points are start times multiplier, rounded: 10 x 1.24 = 12.4 gives 12 and 10 x 1.25 = 12.5
    // gives 13. Without a start value the default 12 is multiplied, so 0.5 gives 6. A negative
    // result is held at 0.
    const Case cases[] = {{"StartBuildPoints = 10, StartBPMultiplier = 1.24", 12},
                          {"StartBuildPoints = 10, StartBPMultiplier = 1.25", 13},
                          {"StartBPMultiplier = 0.5", 6},
                          {"StartBuildPoints = -5", 0}};
    for (const Case& c : cases)
    {
        const std::string file = Script("bp.lua", std::string("Level = { Parameters = {") + c.parameters +
                                                      "} } function Level.MapGenScript() return true end");
        // Every case rewrites "bp.lua" under the same name, so whatever the process-wide checker
        // remembered about the previous text no longer fits the file.
        FileHashChecker::GetInstance().ClearCache();
        EXPECT_EQ(Build(CampaignLevel(file))->GetCounters().GetBuildPoints(), c.buildPoints) << c.parameters;
    }
}

TEST_F(WorldScriptTest, LeavingARunningMissionReportsItsEvents)
{
    const std::string level = Script("run.lua", "Level = {} function Level.MapGenScript() return true end");
    struct Case
    {
        const char* name;
        int simulatedMs; // before the player leaves
        GameState phase;
        std::vector<int> expected;
    };
    // Leaving reports only for a game still running: it sends the end, and before it the start if
    // no step has done so. At 1200 ms both come from leaving; at 5000 ms the step has sent the
    // start and only the end is added. A won or lost game gets nothing more, so the early loss
    // reports nothing at all.
    const Case cases[] = {
        // The step reports the start once 5000 ms have run.
        {"left within the first seconds", 1200, GS_RUNNING, {MET_START, MET_END}},
        {"start already reported", 5000, GS_RUNNING, {MET_START, MET_END}},
        {"mission won", 5000, GS_WON, {MET_START}},
        {"mission lost early", 1200, GS_LOST, {}},
    };
    for (const Case& c : cases)
    {
        // Declared before the world, which reports to it while being destroyed.
        CFakeEventReporter log;
        // A campaign mission's name too: the report names the level by its file.
        CParamMap params = CampaignLevel(level);
        params.SetParam("MissionName", "Dust Yard");
        auto world = Build(params, nullptr, {}, Attach<IEventReporter>(&log));
        ASSERT_EQ(world->GetGamePhase(), GS_RUNNING);
        // All the time passes in a single step, so start and end carry the same duration and one
        // check below fits both.
        world->UpdateSimulation(c.simulatedMs);
        world->SetGamePhase(c.phase);
        // Copied now, because the record goes away with the world on the next line.
        const std::string gameId = world->GetGameRecord().m_gameId;
        // Destroying the world is what leaving the mission means here; the events can only be read
        // after it.
        world.reset();
        std::vector<int> types;
        for (const EventReport& e : log.events)
        {
            types.push_back(e.eventType);
            EXPECT_EQ(e.gameUUID, gameId) << c.name;
            EXPECT_EQ(e.levelSeed, "00000007") << c.name;
            EXPECT_EQ(e.levelName, level) << c.name;
            EXPECT_EQ(e.gameDurationMs, c.simulatedMs) << c.name;
        }
        // Compares order as well as content. For the early loss the loop above had nothing to
        // check, so this line is the whole test.
        EXPECT_EQ(types, c.expected) << c.name;
    }
}

TEST(MissionRunRecord, GameIdsAreFreshVersionFourUuids)
{
    const std::string a = CMissionRunRecord::MakeGameId();
    const std::string b = CMissionRunRecord::MakeGameId();
    EXPECT_NE(a, b);
    for (const std::string& id : {a, b})
    {
        // 32 hex digits and 4 hyphens. Asserted rather than expected, since fixed positions are
        // indexed below.
        ASSERT_EQ(id.size(), 36u) << id;
        for (size_t i = 0; i < id.size(); ++i)
        {
            if (i == 8 || i == 13 || i == 18 || i == 23)
                EXPECT_EQ(id[i], '-') << id;
            else
                EXPECT_NE(std::string("0123456789abcdef").find(id[i]), std::string::npos) << id;
        }
        // The third group starts at index 14 with the version digit. The fourth starts at 19,
        // where the two top bits are fixed as 10, which leaves 8, 9, a or b.
        EXPECT_EQ(id[14], '4') << id;
        EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    }
}

TEST(ControlGroups, DefaultGroupsCoverOneIndexPastTheSquad)
{
    CControlGroups groups;
    groups.AssignDefaultGroups(4);
    // For a squad of 4, group 0 holds slots 0 to 4 and group n holds slot n - 1, so group 5
    // selects slot 4, one past the last marine.
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 3, 4}, {0}, {1}, {2}, {3}, {4}};
    for (int group = 0; group < static_cast<int>(expected.size()); ++group)
    {
        std::vector<int> slots;
        groups.GetSlots(group, slots);
        EXPECT_EQ(slots, expected[group]) << "group " << group;
    }
    std::vector<int> none;
    // Group 6 was never assigned; asking for it gives no slots and is not an error.
    groups.GetSlots(6, none);
    EXPECT_TRUE(none.empty());
}

TEST(ControlGroups, AssigningReplacesOrMergesSortedWithoutDuplicates)
{
    CControlGroups groups;
    // The last argument chooses between replacing and merging. {5, 1, 5} is stored as {1, 5};
    // merging {2, 1} adds only the 2, giving {1, 2, 5}; replacing with {7} leaves nothing of the
    // earlier slots.
    groups.AssignSlots(3, {5, 1, 5}, false);
    std::vector<int> slots;
    groups.GetSlots(3, slots);
    EXPECT_EQ(slots, (std::vector<int>{1, 5}));

    groups.AssignSlots(3, {2, 1}, true);
    // Emptied before each read, so the result does not depend on whether GetSlots appends or
    // overwrites.
    slots.clear();
    groups.GetSlots(3, slots);
    EXPECT_EQ(slots, (std::vector<int>{1, 2, 5}));

    groups.AssignSlots(3, {7}, false);
    slots.clear();
    groups.GetSlots(3, slots);
    EXPECT_EQ(slots, (std::vector<int>{7}));
}

namespace
{
// Where the map is wall, sampled on a coarse grid: two maps that differ
// anywhere that matters differ here.
std::string WallSignature(const CVectorMap& map)
{
    // The size goes in front so that maps of different size never compare equal, even with the
    // same pattern. 25 samples each way, both edges included, give 625 marks.
    std::string out = std::to_string(map.GetWidth()) + "x" + std::to_string(map.GetHeight()) + ":";
    for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j)
            out +=
                map.IsInsideWall(vect2f(map.GetWidth() * i / 24.0f, map.GetHeight() * j / 24.0f)) ? '#' : '.';
    return out;
}
} // namespace

TEST_F(WorldScriptTest, AReplayRebuildsTheRecordedLevel)
{
    const std::string level = Script("random.lua", R"lua(
        Level = {}
        function Level.MapGenScript()
            MapGeometry:Randomize(4000)
            return true
        end
    )lua");
    // No seed is given, unlike in the other campaign builds, so the replay has to bring back one
    // that the test could not know beforehand.
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", level);
    auto recorded = Build(params, nullptr, {"record"});
    ASSERT_FALSE(recorded->HasFailed());
    ASSERT_EQ(recorded->GetReplay().GetMode(), RM_RECORDING);
    const std::string seed = recorded->GetReplay().GetSeedText();
    const std::string map = WallSignature(recorded->GetVectorMap());
    // Only the copied seed text and wall picture remain of the first world, so the second cannot
    // borrow anything from it.
    recorded.reset();

    // Another level in between leaves the generator elsewhere.
    CRandomGenerator::GetInstance().Seed(0x5eed);
    // Names neither a game type nor a level: both the level file and the seed have to come out of
    // the recording.
    CParamMap replay;
    replay.SetParam("Replay", "replay.dat");
    auto played = Build(replay);
    ASSERT_FALSE(played->HasFailed());
    EXPECT_EQ(played->GetReplay().GetMode(), RM_PLAYING);
    EXPECT_EQ(played->GetReplay().GetSeedText(), seed);
    EXPECT_EQ(played->GetLevelFile(), level);
    EXPECT_EQ(WallSignature(played->GetVectorMap()), map);
    // Two maps without walls would also match, so the comparison above only means something once
    // at least one wall was sampled.
    EXPECT_NE(map.find('#'), std::string::npos) << "a random map has walls";
}
