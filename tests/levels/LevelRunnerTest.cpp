#include "LevelPlans.h"
#include "ObjectiveWatch.h"
#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/GameState.h"
#include "frontend/CampaignModel.h"
#include "frontend/CampaignProgressLog.h"
#include "frontend/CustomGameSettings.h"
#include "mission/Lesson.h"
#include "online/Profile.h"
#include "engine/ParamMap.h"
#include "render/TextureManager.h"
#include "support/AliasScope.h"
#include "support/GameAtlases.h"
#include "support/GLTestContext.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/ScriptedPlayer.h"
#include "support/TempDir.h"
#include "engine/Preferences.h"
#include "world/core/Entity.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/level/GameWorld.h"
#include "world/replay/WorldReplay.h"
#include "world/core/EntityWorld.h"
#include "world/MissionFakes.h"
#include "mission/CapturePoint.h"
#include "human/WeaponCrate.h"
#include "world/core/WeaponType.h"
#include "world/draw/WorldCamera.h"
#include "ui/UIElement.h"
#include "ui/UIObjectiveLine.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/hud/WorldHudLink.h"
#include "world/contracts/StatManager.h"

#include "script/LevelScriptManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// Every level the game ships, built on a real headless world and played by
// our scripted player at full speed until it ends (won or lost) or the time
// limit passes. One test per level, so ctest runs them side by side. The
// limit is KRELVANE_LEVEL_MINUTES simulated minutes (default 30; CI may set
// less); each test prints one line of the runner's table.

namespace
{
constexpr int kStep = 16;
// How often the player looks up and gives its next orders.
constexpr int kTurnMs = 3000;
// After the end is called, the result reaches the stack below the level.
constexpr int kResultWaitMs = 10000;
// How far the marines may land from their point: the arranger's sight
// radius of a placed point in the generated levels.
constexpr float kLandingSight = 70.0f;

// The level scripts under levels/, as paths relative to it. Skins and
// includes are pieces of levels, not levels.
std::vector<std::string> ShippedLevels()
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(KRELVANE_GAME_DIR) / "Data" / "levels";
    std::vector<std::string> levels;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    {
        const fs::path relative = fs::relative(it->path(), root);
        const std::string folder = relative.begin()->string();
        if (folder == "skins" || folder == "include")
            continue;
        if (it->is_regular_file() && it->path().extension() == ".lua")
            levels.push_back(relative.generic_string());
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::string TestNameOf(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

int LimitMs()
{
    const char* minutes = std::getenv("KRELVANE_LEVEL_MINUTES");
    const double value = minutes ? std::atof(minutes) : 30.0;
    return static_cast<int>((value > 0.0 ? value : 30.0) * 60000.0);
}

// What the campaign screen sends when the lesson or mission that plays the
// level file is launched (its node's parameters, the upgrades locked, the
// journal), with no research bought; false when the campaign names no such
// level.
bool CampaignLaunchOf(const std::string& file, CParamMap& params)
{
    CCampaignProgressLog log(CProfile::GetInstance());
    CCampaignModel campaign(log);
    if (!campaign.LoadCampaign("DATA:levels/campaign.xml"))
        return false;
    for (const auto& lesson : campaign.GetLessons())
        if (lesson->GetLevelPath() == file)
        {
            params = campaign.MakeLaunchParams(campaign.CreateLessonNode(*lesson));
            return true;
        }
    return false;
}

// The launch parameters the menus give a level of that folder: the skirmish
// menu's for the random folder, the campaign's fixed-level ones otherwise.
CParamMap LaunchOf(const std::string& level)
{
    CParamMap params;
    const std::string file = "DATA:levels/" + level;
    // The custom games get what the set-up screen sends with its first
    // preset untouched.
    if (level == "random/custom.lua" || level == "random/custom_xeno.lua")
    {
        CustomGameSettings settings;
        settings.ApplyPreset("Caves");
        settings.SetMapType(level == "random/custom.lua" ? 0 : 1);
        settings.BuildLaunchParams(params);
    }
    else if (level.rfind("random/", 0) == 0 || level.rfind("challenge/", 0) == 0)
    {
        params.SetParam("GameType", "Random");
        params.SetParam("DifficultyScript", file);
        params.SetParam("MissionName", "Skirmish");
        // The horde reports its own score.
        if (level == "challenge/horde.lua")
            params.SetParam("CustomScoring", "true");
    }
    else if (!CampaignLaunchOf(file, params))
    {
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", file);
        params.SetParam("MissionName", level);
        // The campaign screen locks every upgrade the level does not name,
        // so a lesson offers only what it teaches.
        params.SetParam("LockAllUnsetUpgrades", "Yes");
    }
    // KRELVANE_LEVEL_SEED replays a level under another seed, to check that
    // a plan wins by its play and not by one lucky draw.
    const char* seed = std::getenv("KRELVANE_LEVEL_SEED");
    params.SetParam("LevelSeed", seed && *seed ? seed : "20261215");
    return params;
}

// The level's result among the messages it sent down the stack (scores
// and the like come too); empty when none came.
std::string ResultOf(const std::vector<CParamMap>& messages)
{
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (!it->GetParam("GameOutcome").empty())
            return it->GetParam("GameOutcome");
    return std::string();
}

// Log lines that mean the level or the game went wrong while it played.
std::vector<std::string> FaultLines(const std::string& log)
{
    static const char* const kMarks[] = {"error", "failed", "unknown", "panic", "cannot", "does not start"};
    std::vector<std::string> faults;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        std::string lower = line;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* mark : kMarks)
            if (lower.find(mark) != std::string::npos)
            {
                faults.push_back(line);
                break;
            }
    }
    return faults;
}

// What the game reads before its first screen and a new profile starts
// with: the tweakable constants (the HUD's screen file, prices), the named
// colours and the default key bindings. Without them a level has no HUD to
// click and no keys to press. Forgotten again at the end.
class CGameSettingsScope
{
public:
    CGameSettingsScope()
    {
        TiXmlDocument preload;
        if (preload.LoadFile(KRELVANE_GAME_DIR "/Data/preload.xml") && preload.RootElement())
        {
            CConstantManager::GetInstance().Initialize(preload.RootElement()->FirstChildElement("constants"));
            CColourManager::GetInstance().Initialize(preload.RootElement()->FirstChildElement("colours"));
        }
        else
            ADD_FAILURE() << "the game's preload.xml does not read";
        // A profile of no file, holding the bindings a new one gets; the
        // world reads them as it is entered.
        CProfile& profile = CProfile::GetInstance();
        if (!profile.RootElement())
            profile.LinkEndChild(new TiXmlElement("Profile"));
        TiXmlDocument keys;
        if (keys.LoadFile(KRELVANE_GAME_DIR "/Data/def_keybinds.xml") && keys.RootElement())
            profile.SetSection(static_cast<TiXmlElement*>(keys.RootElement()->Clone()));
        else
            ADD_FAILURE() << "the game's def_keybinds.xml does not read";
    }
    ~CGameSettingsScope()
    {
        CProfile::GetInstance().Clear();
        CColourManager::GetInstance().Clear();
        CConstantManager::GetInstance().Clear();
    }
};

// Plays the level until it ends or the ms pass: its own plan when it has one
// (a lesson or mission), else the plain tactic. The ms are the player's own
// clock, so a level that stops its simulation (a pause, a menu left open)
// still meets the limit.
void PlayUntilTheEnd(CGameState& state, CGameWorld& world, CScriptedPlayer& player, CLevelPlan* plan,
                     int limitMs)
{
    IEntityWorld& entities = EntitiesOf(world);
    auto elapsed = [&] { return static_cast<int>(player.GetSteps() * kStep); };
    while (!entities.GetIsGameOver() && !state.HasFailed() && elapsed() < limitMs)
    {
        if (plan)
            plan->Turn(player);
        else
            player.PlayTurn();
        const int turnEnd = elapsed() + kTurnMs;
        while (elapsed() < turnEnd && !entities.GetIsGameOver() && !state.HasFailed())
            player.Step();
    }
}

// At full speed and never drawn, but with the game's art known: a small GL
// context takes the few uploads entering a level makes, and the atlases are
// read, so the texture manager's line about a name it lacks ("Unknown ...
// name") is a fault of the level or the game, not of the runner. The art
// also makes the level play as it does in the game: effects draw from the
// simulation's random sequence, and a burst of debris draws its pieces only
// when their sprites exist.
class LevelRunner : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        // Nobody is there to close a message box: its text goes to the log.
        setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
        ASSERT_TRUE(m_gl.Create()) << m_gl.Error();
        ASSERT_TRUE(LoadGameAtlases());
    }
    // The level goes before the art it holds sprites of.
    void TearDown() override
    {
        m_host.reset();
        CTextureManager::GetInstance().Clear();
        unsetenv("KRELVANE_NO_MESSAGE_BOXES");
    }

    // A new host with the level the parameters launch, entered. Call through
    // ASSERT_NO_FATAL_FAILURE: world is null when the level did not start.
    // The level launched as its menu does, under the given seed.
    void StartLevelAtSeed(const std::string& level, const char* seed, CGameState*& state, CGameWorld*& world)
    {
        CParamMap params = LaunchOf(level);
        params.SetParam("LevelSeed", seed);
        StartLevel(params, state, world);
    }

    void StartLevel(const CParamMap& params, CGameState*& state, CGameWorld*& world)
    {
        world = nullptr;
        m_host = std::make_unique<CStackHost>();
        state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), params)));
        CGameWorld* launched = GameWorldOf(state);
        ASSERT_NE(nullptr, launched);
        ASSERT_FALSE(state->HasFailed()) << m_log.Text();
        state->Enter(0);
        world = launched;
    }

    CGLTestContext m_gl;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CLogCapture m_log;
    CGameSettingsScope m_settings;
    // Owns the level, and goes before the folders it reads.
    std::unique_ptr<CStackHost> m_host = std::make_unique<CStackHost>();
};
} // namespace

TEST_P(LevelRunner, PlaysToItsEnd)
{
    const std::string level = GetParam();
    const auto wallStart = std::chrono::steady_clock::now();
    // KRELVANE_LEVEL_THREADS steps the level on that many threads (the
    // preference's default otherwise), to compare runs across counts.
    Preferences& preferences = Preferences::GetInstance();
    const int oldThreads = preferences.GetThreadCount();
    if (const char* threads = std::getenv("KRELVANE_LEVEL_THREADS"))
        preferences.SetThreadCount(std::atoi(threads));
    CGameState* state = m_host->PlaceState(ReleaseAsState(MakeLaunchedWorld(m_host.get(), LaunchOf(level))));
    CGameWorld* world = GameWorldOf(state);
    ASSERT_NE(nullptr, world);
    ASSERT_FALSE(state->HasFailed()) << level << " did not start:\n" << m_log.Text();
    state->Enter(0);

    CScriptedPlayer player(*state, *world, kStep);
    // A generated level lands the squad within sight of its own point: one
    // placed across the cave falls to the first wave before they reach it.
    if (const CEntity* landing = player.Find("Landing_Point"))
    {
        EXPECT_LT((player.SquadCentre() - landing->GetPos()).Length(), kLandingSight)
            << level << " lands the marines far from their point";
    }
    // KRELVANE_LEVEL_HASHES names a file that takes one line per step: the
    // step, the game time and the hash of every entity's key, place, speed
    // and health, so two runs' lines show the first step they part at. Each
    // run appends its own block, headed by the level's name.
    std::unique_ptr<FILE, int (*)(FILE*)> hashFile(nullptr, &std::fclose);
    if (const char* hashes = std::getenv("KRELVANE_LEVEL_HASHES"))
    {
        hashFile.reset(std::fopen(hashes, "a"));
        ASSERT_NE(nullptr, hashFile) << "cannot write " << hashes;
        std::fprintf(hashFile.get(), "level %s\n", level.c_str());
    }
    // A level whose objectives have checks is watched line by line: each
    // ticks once its words are done, and none is left open at a win.
    std::unique_ptr<CObjectiveWatch> watch = CObjectiveWatch::For(level, *world, player);
    if (hashFile || watch)
        player.SetAfterStep(
            [&]
            {
                if (watch)
                    watch->Look();
                if (!hashFile)
                    return;
                const auto step = static_cast<uint32_t>(player.GetSteps());
                ReplayOf(*world).HashFrameState(step);
                std::fprintf(hashFile.get(), "%u %d %08x\n", step, EntitiesOf(*world).GetSimTime(),
                             FrameHashRecorder::GetInstance().GetHistory().back()->hash);
            });
    std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
    IEntityWorld& entities = EntitiesOf(*world);
    const int simStart = entities.GetSimTime();
    PlayUntilTheEnd(*state, *world, player, plan.get(), LimitMs());
    const int simulated = entities.GetSimTime() - simStart;
    if (entities.GetIsGameOver())
        player.StepUntil([&] { return !ResultOf(m_host->messages).empty(); }, kResultWaitMs);
    const long steps = player.GetSteps();
    player.SetAfterStep(nullptr);
    hashFile.reset();
    preferences.SetThreadCount(oldThreads);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::string outcome = "time limit";
    if (state->HasFailed())
        outcome = "failed";
    else if (!ResultOf(m_host->messages).empty())
        outcome = ResultOf(m_host->messages);
    std::printf("level %-28s outcome %-10s simulated %7.1f s  wall %7.1f s  %8.0f steps/s\n", level.c_str(),
                outcome.c_str(), simulated / 1000.0, wall, wall > 0.0 ? steps / wall : 0.0);
    RecordProperty("outcome", outcome);
    RecordProperty("simulated_ms", simulated);

    EXPECT_FALSE(state->HasFailed()) << m_log.Text();
    if (std::getenv("KRELVANE_LEVEL_LOG"))
        std::printf("%s\n", m_log.Text().c_str());
    const std::vector<std::string> faults = FaultLines(m_log.Text());
    for (const std::string& fault : faults)
        ADD_FAILURE() << level << " logged: " << fault;
    // A script error during play leaves the level running: only the log and
    // the script's own record of it tell.
    EXPECT_FALSE(world->GetLevelScriptManager().HasFailedSinceLoad()) << level << "'s script raised an error";
    // A level that calls its end must tell the stack how it went.
    if (entities.GetIsGameOver())
    {
        const std::string result = ResultOf(m_host->messages);
        EXPECT_TRUE(result == "Victory" || result == "Loss")
            << "the end of " << level << " sent \"" << result << "\"";
    }
    // Every lesson and mission of the campaign must be winnable by a player
    // who acts only through the input: the player's plan proves it. So must
    // every other level given a plan of its own (the survival levels, won
    // by holding out).
    if (plan || level.rfind("tutorials/", 0) == 0 || level.rfind("missions/", 0) == 0)
    {
        EXPECT_EQ("Victory", outcome) << level << " was not won by its plan";
    }
    if (watch)
        for (const std::string& fault : watch->Faults(outcome == "Victory"))
            ADD_FAILURE() << level << ": " << fault;
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelRunner, ::testing::ValuesIn(ShippedLevels()), TestNameOf);

// A level played twice with one seed must play alike, frame by frame, however
// many threads step it: the plans are tuned on one machine and judged on
// another, and a replay is only as good as this. One lesson-length mission
// played by its plan and one skirmish played by the plain tactic, each at one
// and at four threads.
class LevelDeterminismTest : public ::testing::Test
{
protected:
    // With the game's art, as the runner plays: the bursts of debris draw
    // from the simulation's random sequence only when their sprites exist,
    // so without it those draws would never be checked across threads.
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.Create()) << m_gl.Error();
        ASSERT_TRUE(LoadGameAtlases());
    }
    void TearDown() override { CTextureManager::GetInstance().Clear(); }

    // One hash a step of every entity's key, place, speed and health.
    std::vector<uint32_t> PlayHashed(const std::string& level, int threads, int limitMs)
    {
        Preferences& preferences = Preferences::GetInstance();
        const int oldThreads = preferences.GetThreadCount();
        preferences.SetThreadCount(threads);
        std::vector<uint32_t> hashes;
        {
            CStackHost host;
            CGameState* state = host.PlaceState(ReleaseAsState(MakeLaunchedWorld(&host, LaunchOf(level))));
            CGameWorld* world = GameWorldOf(state);
            if (world && !state->HasFailed())
            {
                state->Enter(0);
                CScriptedPlayer player(*state, *world, kStep);
                player.SetAfterStep(
                    [&]
                    {
                        ReplayOf(*world).HashFrameState(static_cast<uint32_t>(hashes.size()));
                        hashes.push_back(FrameHashRecorder::GetInstance().GetHistory().back()->hash);
                    });
                std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
                PlayUntilTheEnd(*state, *world, player, plan.get(), limitMs);
            }
            else
                ADD_FAILURE() << level << " did not start:\n" << m_log.Text();
        }
        preferences.SetThreadCount(oldThreads);
        return hashes;
    }

    CGLTestContext m_gl;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    CLogCapture m_log;
    CGameSettingsScope m_settings;
};

TEST_F(LevelDeterminismTest, ALevelPlaysAlikeAtOneAndFourThreads)
{
    const struct
    {
        const char* level;
        int limitMs;
    } cases[] = {{"missions/mission4.lua", 150000}, {"random/random3.lua", 150000}};
    for (const auto& c : cases)
    {
        const std::vector<uint32_t> one = PlayHashed(c.level, 1, c.limitMs);
        const std::vector<uint32_t> four = PlayHashed(c.level, 4, c.limitMs);
        ASSERT_FALSE(one.empty()) << c.level;
        const auto [a, b] = std::mismatch(one.begin(), one.end(), four.begin(), four.end());
        EXPECT_TRUE(a == one.end() && b == four.end())
            << c.level << " parts at step " << (a - one.begin()) << " of " << one.size()
            << " (one thread) and " << four.size() << " (four)";
    }
}

// The first skirmish the menu offers is a beginner's: a person who lands
// and does nothing yet (reads the objectives, finds the keys) must not lose
// a marine or the squad's point in the first minutes, and the objectives
// list says what wins the level. Each played with no input at all, at the
// CI seed and two more, since every seed grows another cave.
class FirstSkirmishTest : public LevelRunner
{
};

TEST_F(FirstSkirmishTest, WithNoInputTheSquadHoldsItsPointForThreeMinutes)
{
    // What a person needs to read the objectives and try the mouse.
    constexpr int kGraceMs = 3 * 60000;
    const char* const levels[] = {"random/random3.lua"};
    const char* const seeds[] = {"20261215", "7", "424242"};
    for (const char* level : levels)
        for (const char* seed : seeds)
        {
            SCOPED_TRACE(std::string(level) + " seed " + seed);
            CGameState* state = nullptr;
            CGameWorld* world = nullptr;
            ASSERT_NO_FATAL_FAILURE(StartLevelAtSeed(level, seed, state, world));
            CScriptedPlayer player(*state, *world, kStep);
            const size_t landed = player.Squad().size();
            ASSERT_GT(landed, 0u);

            // Hands off: the world only steps, until a marine falls (he would
            // be sent again later, so the count at the end says nothing).
            const bool fell = player.StepUntil(
                [&] { return EntitiesOf(*world).GetIsGameOver() || player.Squad().size() < landed; },
                kGraceMs);
            EXPECT_FALSE(fell) << "a marine fell or the level ended after "
                               << player.GetSteps() * kStep / 1000 << " s with nobody at the controls";
            const CCapturePoint* point = player.Point("Landing_Point");
            ASSERT_NE(nullptr, point);
            EXPECT_TRUE(point->IsLocked()) << "the aliens took the landing point";

            // The objectives list shows a line that names what wins.
            CUIParent* hud = HudLinkOf(*world).GetRoot();
            ASSERT_NE(nullptr, hud);
            CUIElement* element = hud->GetChild("Objectives");
            CUIObjectivesList* list = hud->IsPlaceholder(element) ? nullptr : element->ToCUIObjectivesList();
            ASSERT_NE(nullptr, list) << "the HUD has no objectives list";
            const CUIObjectiveLine* line = list->FindLine("points");
            ASSERT_NE(nullptr, line) << "no objective line says what wins";
            EXPECT_NE(std::string::npos, line->GetText().find("point")) << line->GetText();
            m_host.reset();
        }
}

// What the objectives list says and what the scoreboard counts agree: on
// Landfall, played by its plan, the line "Destroy the hive on the landing
// zone" ticks, and only once a hive has been counted destroyed.
class LandfallTest : public LevelRunner
{
};

TEST_F(LandfallTest, TheHiveLineTicksWithTheDestroyedHiveCount)
{
    const std::string level = "missions/mission0.lua";
    CGameState* state = nullptr;
    CGameWorld* world = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLevel(LaunchOf(level), state, world));
    CScriptedPlayer player(*state, *world, kStep);
    std::unique_ptr<CLevelPlan> plan = MakeLevelPlan(level);
    ASSERT_NE(nullptr, plan);
    const auto hiveLine = [&]() -> const CUIObjectiveLine*
    {
        CUIParent* hud = HudLinkOf(*world).GetRoot();
        CUIElement* element = hud ? hud->GetChild("Objectives") : nullptr;
        CUIObjectivesList* list =
            element && !hud->IsPlaceholder(element) ? element->ToCUIObjectivesList() : nullptr;
        return list ? list->FindLine("Hive") : nullptr;
    };
    float hivesWhenTicked = -1.0f;
    player.SetAfterStep(
        [&]
        {
            const CUIObjectiveLine* line = hiveLine();
            if (hivesWhenTicked < 0.0f && line && line->IsCompleted())
                hivesWhenTicked = world->GetStat(ST_KILLED_HIVES);
        });
    PlayUntilTheEnd(*state, *world, player, plan.get(), LimitMs());
    player.SetAfterStep(nullptr);
    ASSERT_GE(hivesWhenTicked, 0.0f) << "the hive's line never ticked";
    EXPECT_GE(hivesWhenTicked, 1.0f) << "the line ticked with no hive counted destroyed";
}

// A level of the campaign left through the pause menu is a lost mission to
// the campaign, which pays the share of the contract the squad earned: with
// no point ever taken, only kills beyond what a point explains count, a hive
// half a point, less up to a tenth by chance. A player who left the fifth
// lesson once its outpost's hive fell saw $221 of its $450 and took it for a
// fault. Landfall ($1000, one alien point) left at once pays nothing; left
// with a hive destroyed, about half.
class AbandonedMissionTest : public LevelRunner
{
};

TEST_F(AbandonedMissionTest, PaysTheShareOfTheContractTheSquadEarned)
{
    const struct
    {
        const char* name;
        bool hiveFalls;
        int least;
        int most;
    } cases[] = {
        {"left at once", false, 0, 0},
        // 1000 x 0.5 x (0.9 .. 1) over the one point the aliens hold.
        {"left with a hive destroyed", true, 450, 500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The campaign screen that launches the mission takes its result back.
        CCampaignProgressLog log(CProfile::GetInstance());
        CCampaignModel campaign(log);
        ASSERT_TRUE(campaign.LoadCampaign("DATA:levels/campaign.xml"));
        const CLesson* mission = nullptr;
        for (const auto& each : campaign.GetLessons())
            if (each->GetName() == "mission0")
                mission = each.get();
        ASSERT_NE(nullptr, mission);
        CParamMap params = campaign.MakeLaunchParams(campaign.CreateLessonNode(*mission));
        params.SetParam("LevelSeed", "20261215");

        CGameState* state = nullptr;
        CGameWorld* world = nullptr;
        ASSERT_NO_FATAL_FAILURE(StartLevel(params, state, world));
        CScriptedPlayer player(*state, *world, kStep);
        player.Step(10000 / kStep);
        // The hive counted as the squad's kill, as if it had fallen, with
        // nobody on the pad yet.
        if (c.hiveFalls)
            world->ChangeStat(ST_KILLED_HIVES, 1.0f);
        ASSERT_EQ(0.0f, world->GetStat(ST_MAX_POINTS_HELD)) << "the squad took a point";

        // What the pause menu's "abandon" does: the level comes off the
        // stack and tells the state below as it goes.
        m_host->GetStateStack().RemoveTop(1);
        m_host->GetStateStack().Update(kStep);
        ASSERT_EQ("Loss", ResultOf(m_host->messages));
        for (const CParamMap& message : m_host->messages)
            campaign.ApplyMissionResult(message);
        EXPECT_GE(campaign.GetPaymentTotal(), c.least);
        EXPECT_LE(campaign.GetPaymentTotal(), c.most);
        EXPECT_EQ(campaign.GetPaymentTotal(), campaign.GetCurrency());
        m_host.reset();
    }
}

// Every level the skirmish menu offers, at any difficulty: the squad lands
// where nothing kills a marine before a person has read the objectives and
// found the mouse. Played with no input at all, at the CI seed and two more.
class SkirmishStartTest : public LevelRunner
{
protected:
    // The scripts behind the menu's buttons, in the menu's order.
    static std::vector<std::string> MenuLevels()
    {
        std::ifstream file(KRELVANE_GAME_DIR "/Data/ui/skirmish.svg");
        const std::string menu((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<std::string> levels;
        const std::regex button("StartRandomLevel:([A-Za-z0-9_]+\\.lua)");
        for (std::sregex_iterator it(menu.begin(), menu.end(), button), end; it != end; ++it)
            levels.push_back("random/" + (*it)[1].str());
        return levels;
    }
};

TEST_F(SkirmishStartTest, WithNoInputNoMarineFallsBeforeThePlayerCanAct)
{
    // What a person needs to see the squad, box it and give a first order.
    constexpr int kFirstOrderMs = 30000;
    const std::vector<std::string> levels = MenuLevels();
    ASSERT_GE(levels.size(), 10u) << "the skirmish menu offers fewer levels than it does";
    const char* const seeds[] = {"20261215", "7", "424242"};
    for (const std::string& level : levels)
        for (const char* seed : seeds)
        {
            SCOPED_TRACE(level + " seed " + seed);
            CGameState* state = nullptr;
            CGameWorld* world = nullptr;
            ASSERT_NO_FATAL_FAILURE(StartLevelAtSeed(level, seed, state, world));
            CScriptedPlayer player(*state, *world, kStep);
            const size_t landed = player.Squad().size();
            ASSERT_GT(landed, 0u);
            const bool fell = player.StepUntil(
                [&] { return EntitiesOf(*world).GetIsGameOver() || player.Squad().size() < landed; },
                kFirstOrderMs);
            EXPECT_FALSE(fell) << "a marine fell or the level ended after "
                               << player.GetSteps() * kStep / 1000 << " s with nobody at the controls";
            m_host.reset();
        }
}

// A survival level is won by holding the landing point: its squad stands
// on it from the landing to the end. Nothing of the aliens' that shoots from
// where the arranger put it may reach the marines there. Survival2 at seed 7
// once had a nest 26 units from the point, whose ring of towers shot the
// squad from the first second to the last. Before the first wave (the
// level's quiet half minute) the squad sent onto its point loses not one hit
// point there; the medics on the point may heal what the landing cost.
class SurvivalPointTest : public LevelRunner
{
};

TEST_F(SurvivalPointTest, NothingShootsTheSquadOnItsPointBeforeTheFirstWave)
{
    // The nests send nobody for this long after the landing.
    constexpr int kQuietMs = 30000;
    constexpr float kOnThePoint = 6.0f;
    const char* const levels[] = {"random/survival1.lua", "random/survival2.lua"};
    const char* const seeds[] = {"20261215", "7", "424242"};
    for (const char* level : levels)
        for (const char* seed : seeds)
        {
            SCOPED_TRACE(std::string(level) + " seed " + seed);
            CGameState* state = nullptr;
            CGameWorld* world = nullptr;
            ASSERT_NO_FATAL_FAILURE(StartLevelAtSeed(level, seed, state, world));
            CScriptedPlayer player(*state, *world, kStep);
            const CEntity* point = player.Find("Landing_Point");
            ASSERT_NE(nullptr, point);
            const std::vector<CEntity*> squad = player.Squad();
            ASSERT_FALSE(squad.empty());
            player.SendTo(squad, point->GetPos() + vect2f(1.0f, 1.0f));
            ASSERT_TRUE(player.StepUntil(
                [&] { return (player.SquadCentre() - point->GetPos()).Length() < kOnThePoint; }, kQuietMs))
                << "the squad did not reach its point";
            const int arrived = EntitiesOf(*world).GetSimTime();
            ASSERT_LT(arrived, kQuietMs - 5000) << "too little of the quiet start is left to watch";

            // Each step's hit points against the step before: a heal only
            // raises them, a shot lowers them.
            std::vector<int> last;
            for (const CEntity* marine : squad)
                last.push_back(marine->GetHitPoints());
            int shotAt = -1;
            bool fell = false;
            player.SetAfterStep(
                [&]
                {
                    const std::vector<CEntity*> standing = player.Squad();
                    for (size_t i = 0; i < squad.size(); ++i)
                    {
                        // A fallen marine's entity is gone: compare, never read.
                        if (std::find(standing.begin(), standing.end(), squad[i]) == standing.end())
                        {
                            fell = true;
                            continue;
                        }
                        const int now = squad[i]->GetHitPoints();
                        if (now < last[i] && shotAt < 0)
                            shotAt = EntitiesOf(*world).GetSimTime();
                        last[i] = now;
                    }
                });
            player.Step((kQuietMs - arrived) / kStep);
            player.SetAfterStep(nullptr);
            EXPECT_FALSE(fell) << "a marine fell on the point";
            EXPECT_LT(shotAt, 0) << "a marine was shot on the point at " << shotAt << " ms";
            m_host.reset();
        }
}

// The lessons' plans pick their clicks from the Sergeant's arrows: an arrow
// beside a thing in the view names that thing, and one at the screen's edge
// is followed until the thing shows. On the armoury lesson, whose first
// arrow stands by the orange crate.
class ArrowReadingTest : public LevelRunner
{
};

TEST_F(ArrowReadingTest, AnArrowNamesWhatItPointsAtAndLeadsTheViewBackToIt)
{
    CGameState* state = nullptr;
    CGameWorld* world = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartLevel(LaunchOf("tutorials/tutorial_weapons.lua"), state, world));
    CScriptedPlayer player(*state, *world, kStep);
    const auto isFlamerCrate = [](const CEntity& entity)
    {
        const auto* crate = dynamic_cast<const CWeaponCrate*>(&entity);
        return crate && crate->GetWeaponType() == WT_FLAMETHROWER;
    };
    // The lesson puts its arrow up a moment in.
    ASSERT_TRUE(player.StepUntil([&] { return !player.Pointed().empty(); }, 2000)) << "no arrow in the view";
    const std::vector<CEntity*> pointed = player.Pointed();
    ASSERT_EQ(1u, pointed.size());
    EXPECT_TRUE(isFlamerCrate(*pointed.front())) << "the arrow names something else";
    EXPECT_FALSE(player.ArrowOffScreen());
    const vect2f crate = pointed.front()->GetPos();

    // The view taken far from the crate: the arrow goes to the edge and
    // names nothing in the view.
    const float away = CameraOf(*world).ScreenToWorldLength(CameraOf(*world).GetScreenWidth() * 1.5f);
    player.LookAt(crate + vect2f(away, 0.0f));
    player.Step(30);
    ASSERT_FALSE(player.InView(crate));
    EXPECT_TRUE(player.ArrowOffScreen());
    EXPECT_TRUE(player.Pointed().empty());

    // Followed, it brings the crate back into the view and names it again.
    EXPECT_TRUE(player.FollowArrow());
    EXPECT_TRUE(player.InView(crate));
    player.Step(30);
    EXPECT_NE(nullptr, player.PointedAt(isFlamerCrate));
}
