// What a downloaded level's script can do to the game through GameWorld and
// the entities it gets: whatever it asks for is charged to its budget or
// refused, and no number it passes leaves an entity or the camera without a
// place, or a hit-point share outside [0, 1].

#include "ScriptWorldFixture.h"
#include "alien/HiveBoss.h"
#include "engine/FileHashChecker.h"
#include "engine/Log.h"
#include "engine/LuaTable.h"
#include "engine/ScriptBudget.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"
#include "ui/UIAnnouncement.h"
#include "ui/UINoticeList.h"
#include "world/contracts/MutationManager.h"
#include "world/core/Entity.h"
#include "world/draw/WorldCamera.h"

#include <boost/filesystem/operations.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

class ScriptBoundsTest : public ScriptWorldTest
{
protected:
    CEntity* AddBoss()
    {
        auto* boss = new CHiveBoss(&EntitiesOf(*m_world), vect2f(60.0f, 60.0f));
        EntitiesOf(*m_world).AddEntity(boss, true);
        MergePendingEntitiesOf(*m_world);
        return boss;
    }

    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*m_world, kStep);
    }

    // Every entity stands somewhere and has a share of hit points that is a
    // number (a script may set it beyond the maximum, or below nothing).
    ::testing::AssertionResult EntitiesAreWhole()
    {
        for (const CEntity* entity : m_world->GetEntities())
        {
            const vect2f pos = entity->GetPos();
            const float share = entity->GetHPFraction();
            if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(share))
                return ::testing::AssertionFailure() << entity->GetId() << " at (" << pos.x << ", " << pos.y
                                                     << ") with a share of " << share;
        }
        const CWorldCamera& camera = m_world->GetCamera();
        if (!std::isfinite(camera.GetPos().x) || !std::isfinite(camera.GetPos().y) ||
            !std::isfinite(camera.GetScale()))
            return ::testing::AssertionFailure() << "the camera lost its place";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ScriptBoundsTest, AdditionalFilesAreBoundedInDepthAndNumberAndCharged)
{
    CTempDir dir;
    boost::filesystem::create_directories(dir.File("data"));
    dir.Write("data/self.lua", "GameWorld:LoadAdditionalLUAFile('DATA:self.lua')");
    dir.Write("data/plain.lua", "ran = true");
    CAliasScope data("DATA", dir.File("data"));

    {
        // A file that loads itself: a chain a few states deep, not a stack
        // overflow.
        CLogCapture log;
        ASSERT_TRUE(Run("GameWorld:LoadAdditionalLUAFile('DATA:self.lua')"));
        EXPECT_EQ(m_world->GetAdditionalScripts().size(), 4u);
        EXPECT_EQ(log.Count("files deep; not run"), 1) << log.Text();
    }
    {
        // Thousands of loads in one call: a few dozen states at most.
        CLogCapture log;
        ASSERT_TRUE(Run("for i = 1, 5000 do GameWorld:LoadAdditionalLUAFile('DATA:plain.lua') end"));
        EXPECT_EQ(m_world->GetAdditionalScripts().size(), 32u);
        EXPECT_TRUE(log.Contains("additional scripts run already")) << log.Text().substr(0, 400);
    }
    m_world->GetAdditionalScripts().clear();
    {
        // Each load costs the asking script a million instructions.
        CLogCapture log;
        LevelScriptManager& script = m_world->GetLevelScriptManager();
        ASSERT_TRUE(CScriptBudget::SetInstructions(script.GetState(), 3500000));
        EXPECT_FALSE(Run("for i = 1, 20 do GameWorld:LoadAdditionalLUAFile('DATA:plain.lua') end"));
        EXPECT_EQ(m_world->GetAdditionalScripts().size(), 3u);
        EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text();
        ASSERT_TRUE(CScriptBudget::SetInstructions(script.GetState(), CScriptBudget::kDefaultInstructions));
    }
}

TEST_F(ScriptBoundsTest, AnAdditionalFileRunsWithinWhatItsLoaderHasLeft)
{
    CTempDir dir;
    boost::filesystem::create_directories(dir.File("data"));
    dir.Write("data/loop.lua", "while true do end");
    CAliasScope data("DATA", dir.File("data"));
    LevelScriptManager& script = m_world->GetLevelScriptManager();
    ASSERT_TRUE(CScriptBudget::SetInstructions(script.GetState(), 3000000));
    CLogCapture log;
    // The loaded file spends what its loader had left; the loader's own next
    // instruction then finds its budget spent.
    EXPECT_FALSE(Run("GameWorld:LoadAdditionalLUAFile('DATA:loop.lua') Survived = true"));
    EXPECT_EQ(log.Count("exceeded its budget of"), 2) << log.Text();
    // The loaded file's error names what it had, not a call's own budget.
    EXPECT_EQ(log.Count("what the script that loaded it had left; a call alone may run 100000000"), 1)
        << log.Text();
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "Survived"));
    ASSERT_TRUE(CScriptBudget::SetInstructions(script.GetState(), CScriptBudget::kDefaultInstructions));
}

// Handlers that post again the event they hear, in the level's own state and
// in each additional script: every post reaches all of them again. The echo
// ends within the step that set it off, with a line in the log, and the
// handlers still hear the next event. (A kept input: with two or more
// additional scripts it read freed memory, with one it ran for minutes.)
TEST_F(ScriptBoundsTest, HandlersThatPostTheirOwnEventAgainStopWithinTheStep)
{
    for (const char* copies : {"0", "1", "2", "5"})
    {
        SCOPED_TRACE(copies);
        CParamMap params;
        params.SetParam("EchoCopies", copies);
        Build(params);
        CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
        CLogCapture log;
        ASSERT_TRUE(m_world->GetLevelScriptManager().LoadScriptFile("DATA:echoing_level.lua")) << log.Text();
        std::vector<LevelScriptManager*> scripts{&m_world->GetLevelScriptManager()};
        for (const auto& extra : m_world->GetAdditionalScripts())
            scripts.push_back(extra.get());
        ASSERT_EQ(scripts.size(), 1u + std::stoul(copies));

        Step(1);
        int heard = 0;
        for (LevelScriptManager* script : scripts)
        {
            const int own = LuaTable::GetInt(script->GetGlobals(), "Heard");
            EXPECT_GE(own, 1);
            heard += own;
        }
        // Each delivery is charged to the script that posted it, and the
        // step's budget pays for a few thousand at most.
        EXPECT_LE(heard, CScriptBudgetShare::kDefaultStepInstructions / 1000);
        EXPECT_TRUE(log.Contains("exceeded its budget") || log.Contains("nested"))
            << log.Text().substr(0, 400);

        // The next post, in a later step, reaches every handler again.
        std::vector<int> before;
        for (LevelScriptManager* script : scripts)
            before.push_back(LuaTable::GetInt(script->GetGlobals(), "Heard"));
        {
            CScriptBudgetShare::Step step(m_world->GetScriptBudget());
            const vect2f position(1.0f, 2.0f);
            m_world->PostNotification(NT_POINT_CAPTURED, "cp", &position, "");
        }
        for (size_t i = 0; i < scripts.size(); ++i)
            EXPECT_GT(LuaTable::GetInt(scripts[i]->GetGlobals(), "Heard"), before[i]);
        FileHashChecker::GetInstance().ClearCache();
    }
}

// The level's scripts draw from one budget in a step of the simulation, the
// events the step posts included: however many of them loop, the step runs
// the budget's instructions in all, not each script or event its own.
TEST_F(ScriptBoundsTest, TheLevelsScriptsShareOneBudgetInAStep)
{
    struct Case
    {
        const char* name;
        const char* file;
        int copies;
        int events;
    };
    const Case cases[] = {
        {"eight scripts looping in their callbacks", "looping_callback.lua", 8, 0},
        {"forty-four events in one step, each handled by a loop", "looping_handler.lua", 1, 44},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(CParamMap());
        CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
        CLogCapture log;
        for (int i = 0; i < c.copies; ++i)
            ASSERT_TRUE(Run(std::string("GameWorld:LoadAdditionalLUAFile('DATA:") + c.file + "')"));
        ASSERT_EQ(m_world->GetAdditionalScripts().size(), static_cast<size_t>(c.copies));
        for (const auto& script : m_world->GetAdditionalScripts())
            script->LoadBuffer("-- subscriptions join the bus after a load");
        {
            CScriptBudgetShare::Step step(m_world->GetScriptBudget());
            for (int i = 0; i < c.events; ++i)
                m_world->PostNotification(NT_ENTITY_DESTROYED, "x", nullptr, "");
            m_world->UpdateLevelScripts(kStep);
            EXPECT_TRUE(step.End());
        }
        long long counted = 0;
        for (const auto& script : m_world->GetAdditionalScripts())
            counted += LuaTable::GetInt(script->GetGlobals(), "Count");
        // Each count takes several instructions; the budget is the bound.
        EXPECT_GT(counted, 0);
        EXPECT_LE(counted, CScriptBudgetShare::kDefaultStepInstructions);
        EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text().substr(0, 400);
        FileHashChecker::GetInstance().ClearCache();
    }
}

// Bytes a script has allocated count as work: appends to a growing string
// copy it whole each time, hundreds of gigabytes in a few thousand
// instructions.
TEST_F(ScriptBoundsTest, WhatAScriptAllocatesIsChargedToTheStep)
{
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    CLogCapture log;
    ASSERT_TRUE(Run("GameWorld:LoadAdditionalLUAFile('DATA:growing_string.lua')"));
    ASSERT_EQ(m_world->GetAdditionalScripts().size(), 1u);
    Step(1);
    EXPECT_FALSE(LuaTable::GetBool(m_world->GetAdditionalScripts()[0]->GetGlobals(), "Done"));
    EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text().substr(0, 400);
    FileHashChecker::GetInstance().ClearCache();
}

// The level's scripts hold their memory under one cap together.
TEST_F(ScriptBoundsTest, TheLevelsScriptsShareOneMemoryCap)
{
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    constexpr size_t kCap = size_t{20} << 20;
    m_world->GetScriptBudget().SetMemoryLimit(kCap);
    CLogCapture log;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Run("GameWorld:LoadAdditionalLUAFile('DATA:hoarding.lua')"));
    Step(2);
    int holding = 0;
    for (const auto& script : m_world->GetAdditionalScripts())
        holding += LuaTable::IsTable(LuaTable::GetField(script->GetGlobals(), "Held")) ? 1 : 0;
    // Each of them alone would be well inside it.
    EXPECT_GE(holding, 1);
    EXPECT_LT(holding, 4);
    EXPECT_LE(m_world->GetScriptBudget().GetMemory().used, kCap);
    EXPECT_TRUE(log.Contains("not enough memory")) << log.Text().substr(0, 400);
    FileHashChecker::GetInstance().ClearCache();
}

// A level whose scripts spend the whole budget in most of the last steps
// ends, as lost, with the budget's message; its scripts run no more. Resting
// now and then does not dodge it (a kept input: a script over budget in 29
// steps of 30 ran for ever).
TEST_F(ScriptBoundsTest, ALevelThatKeepsExceedingTheBudgetEnds)
{
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    struct Case
    {
        const char* name;
        const char* file;
        int stepsToEnd;
    };
    const Case cases[] = {
        {"over budget in every step", "looping_callback.lua", CGameWorld::kSpentStepsToEnd},
        // Thirty-one spent steps take thirty-two with the one rest among them.
        {"resting one step in thirty", "resting_looper.lua", CGameWorld::kSpentStepsToEnd + 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(CParamMap());
        ASSERT_TRUE(Run(std::string("GameWorld:LoadAdditionalLUAFile('DATA:") + c.file + "')"));
        CLogCapture log;
        Step(c.stepsToEnd - 1);
        EXPECT_FALSE(m_world->GetIsGameOver());
        EXPECT_FALSE(log.Contains("the level ends"));
        Step(1);
        EXPECT_TRUE(m_world->GetIsGameOver());
        EXPECT_TRUE(m_world->HasFailed());
        EXPECT_TRUE(log.Contains("exceeded their budget of")) << log.Text().substr(0, 400);
        const int counted = LuaTable::GetInt(m_world->GetAdditionalScripts()[0]->GetGlobals(), "Count");
        Step(2);
        EXPECT_EQ(LuaTable::GetInt(m_world->GetAdditionalScripts()[0]->GetGlobals(), "Count"), counted);
        FileHashChecker::GetInstance().ClearCache();
    }
}

// Work a script has done in C, in one call each: comparing strings,
// converting them, handling many values at once, calling the game. Each of
// these callbacks runs few instructions but, counted so, held up a step for
// seconds with no error (kept inputs); charged by its work, it ends with the
// step's budget, its count of work done small.
TEST_F(ScriptBoundsTest, WorkDoneInCForAScriptIsChargedToItsStep)
{
    struct Case
    {
        const char* name;
        const char* setUp;
        const char* work; // one unit of work; the callback repeats it
        int repeats;
    };
    const Case cases[] = {
        {"comparing long strings for equality",
         "A = string.rep('x', 1000000) B = string.rep('x', 999999) .. 'x'", "local same = A == B", 100000},
        {"ordering long strings", "A = string.rep('x', 1000000) B = string.rep('x', 999999) .. 'y'",
         "local less = A < B", 100000},
        {"converting a long text to a number", "A = string.rep(' ', 1000000) .. '1'", "local n = A + 1",
         100000},
        {"sorting many numbers", "T = {} for i = 1, 200000 do T[i] = (i * 7919) % 200003 end",
         "table.sort(T)", 100},
        {"unpacking many values", "T = {} for i = 1, 200000 do T[i] = i end",
         "local n = select('#', table.unpack(T))", 100},
        {"the bytes of a long string", "S = string.rep('x', 200000)", "local n = select('#', S:byte(1, -1))",
         100},
        {"calling the game", "", "GameWorld:GetEntityByIndex(0)", 200000},
        {"passing on a list of values that grows by one each call",
         "function Grow(n, ...) if n == 0 then return select('#', ...) end return Grow(n - 1, n, ...) end",
         "Grow(20000)", 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Build(CParamMap());
        ASSERT_TRUE(Run("GameWorld:CreateEntity('PropBuilding', 'p', vect2f(100, 100))"));
        ASSERT_TRUE(Run(c.setUp));
        ASSERT_TRUE(Run(std::string("Done = 0\n"
                                    "ScriptMgr:SetUpdateCallback(function()\n"
                                    "    for i = 1, ") +
                        std::to_string(c.repeats) + " do " + c.work +
                        " Done = Done + 1 end\n"
                        "end)"));
        CLogCapture log;
        Step(1);
        EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text().substr(0, 400);
        EXPECT_LT(LuaTable::GetInt(Globals(), "Done"), c.repeats);
    }
}

// Five thousand props and the squad helpers walking them eight times a step:
// heavy, but a level's own work, which runs within the budget step after
// step and never ends the level.
TEST_F(ScriptBoundsTest, AHeavyLevelOfItsOwnRunsOn)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    ASSERT_TRUE(Run("Include('DATA:levels/include/general_utils.lua')\n"
                    "for i = 0, 4999 do\n"
                    "    GameWorld:CreateEntity('PropBuilding', 'p' .. i, vect2f(10 + (i % 70) * 2.5, 10 + "
                    "math.floor(i / 70) * 2.5))\n"
                    "end\n"
                    "GameWorld:AddMarines(vect2f(100, 100), 5)"));
    Step(1);
    ASSERT_GE(m_world->GetEntities().size(), 5005u);
    CLogCapture log;
    ASSERT_TRUE(Run("Walks = 0\n"
                    "ScriptMgr:SetUpdateCallback(function()\n"
                    "    for k = 1, 8 do Squad = #SquadMarines() Walks = Walks + 1 end\n"
                    "end)"));
    Step(2 * CGameWorld::kScriptBudgetWindow);
    EXPECT_FALSE(m_world->GetIsGameOver());
    EXPECT_FALSE(log.Contains("budget")) << log.Text().substr(0, 400);
    EXPECT_EQ(LuaTable::GetInt(Globals(), "Walks"), 8 * 2 * CGameWorld::kScriptBudgetWindow);
    EXPECT_EQ(LuaTable::GetInt(Globals(), "Squad"), 5);
}

// The camera's edge scroll posts its event before the simulation's step: it
// draws from the step's budget like the step's own events, and a handler
// that loops on it makes the level end like any script that keeps spending
// the budget (a kept input: every frame the player scrolled took a call's
// whole budget, and the level never ended).
TEST_F(ScriptBoundsTest, EventsBeforeTheSimulationDrawFromTheStepsBudget)
{
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    ASSERT_TRUE(Run("GameWorld:LoadAdditionalLUAFile('DATA:scrolling_looper.lua')"));
    m_world->GetAdditionalScripts()[0]->LoadBuffer("-- the subscription joins the bus");
    CWorldCamera& camera = m_world->GetCamera();
    camera.SetMouseScreenPos(vect2f(0.0f, static_cast<float>(camera.GetScreenHeight()) / 2.0f));
    CLogCapture log;
    StepWorld(*m_world, kStep);
    const long long counted = LuaTable::GetInt(m_world->GetAdditionalScripts()[0]->GetGlobals(), "Count");
    EXPECT_GT(counted, 0);
    // Each count takes several instructions; the step's budget is the bound.
    EXPECT_LE(counted, CScriptBudgetShare::kDefaultStepInstructions);
    EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text().substr(0, 400);
    for (int i = 1; i < CGameWorld::kSpentStepsToEnd; ++i)
        StepWorld(*m_world, kStep);
    EXPECT_TRUE(m_world->GetIsGameOver());
    EXPECT_TRUE(log.Contains("exceeded their budget of")) << log.Text().substr(0, 400);
    FileHashChecker::GetInstance().ClearCache();
}

// What a level's scripts write to the log has a total besides each step's
// allowance; past it their lines are dropped, after one line that says so:
// their own lines, and the game's lines on why their calls failed (kept
// inputs: 40 lines a step wrote gigabytes an hour).
TEST_F(ScriptBoundsTest, TheLevelsScriptsLogHasATotal)
{
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    const int steps = static_cast<int>(2 * CScriptBudget::kLogBytesInAll / CScriptBudget::kLogBytesPerCall);
    struct Case
    {
        const char* file;
        std::function<void(CGameWorld&)> step;
    };
    const Case cases[] = {
        {"chatty_callback.lua", [](CGameWorld& world) { SimulateWorld(world, kStep); }},
        // Events the game posts outside any call: a line for each failure.
        {"failing_handler.lua",
         [](CGameWorld& world)
         {
             for (int i = 0; i < 20; ++i)
                 world.PostNotification(NT_ENTITY_DESTROYED, "x", nullptr, "");
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Build(CParamMap());
        ASSERT_TRUE(Run(std::string("GameWorld:LoadAdditionalLUAFile('DATA:") + c.file + "')"));
        m_world->GetAdditionalScripts()[0]->LoadBuffer("-- subscriptions join the bus after a load");
        CLogCapture log;
        for (int i = 0; i < steps; ++i)
            c.step(*m_world);
        EXPECT_LE(log.Text().size(), CScriptBudget::kLogBytesInAll + 1000);
        EXPECT_GT(log.Text().size(), CScriptBudget::kLogBytesInAll - CScriptBudget::kLogBytesPerCall);
        EXPECT_EQ(log.Count(CLog::kLastScriptLinesNotice), 1);
        FileHashChecker::GetInstance().ClearCache();
    }
}

// A level that floods the HUD with notices or announcements (each a kept
// input) runs to its end; the game's own widgets keep a screen's worth and
// refuse the rest with a line each, within the script's log allowance.
TEST(ScriptHudBoundsTest, NoticesAndAnnouncementsFromAScriptStayBounded)
{
    const struct
    {
        const char* file;
        const char* refusal;
        size_t kept;
    } cases[] = {
        {"many_notices.lua", "lines on show already", CUINoticeList::kMaxLines},
        {"many_announcements.lua", "lines queued already", CUIAnnouncement::kMaxQueued},
    };
    CAliasScope data("DATA", std::string(KRELVANE_TEST_DATA) + "/levelscripts");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The HUD outlives the world that reaches it.
        CUIParent hud(nullptr);
        HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap());
        auto* notices = new CUINoticeList(&hud);
        hud.AddChild(notices, "NoticeList");
        auto* banner = new CUIAnnouncement(&hud, rectf(0.0f, 600.0f, 110.0f, 170.0f), "NoFont");
        hud.AddChild(banner, "AnnouncementList");
        world->GetHudLink().SetRoot(&hud);
        IMutationManager* mutations = world->GetServices().Find<IMutationManager>();
        ASSERT_NE(mutations, nullptr);
        mutations->BindHUD(hud);
        world->SetGamePhase(GS_RUNNING);

        CLogCapture log;
        ASSERT_TRUE(world->GetLevelScriptManager().LoadScriptFile(std::string("DATA:") + c.file))
            << log.Text();
        EXPECT_TRUE(LuaTable::GetBool(world->GetLevelScriptManager().GetGlobals(), "Done"));
        EXPECT_EQ(notices->GetLineCount() + banner->GetQueue().size(), c.kept);
        EXPECT_TRUE(log.Contains(c.refusal)) << log.Text().substr(0, 400);
        EXPECT_TRUE(log.Contains("wrote too much at once")) << log.Text().substr(0, 400);
        EXPECT_LT(log.Text().size(), CScriptBudget::kLogBytesPerCall + 2000);
        FileHashChecker::GetInstance().ClearCache();
    }
}

TEST_F(ScriptBoundsTest, EntitiesMadeInALoopAreChargedToTheBudget)
{
    CLogCapture log;
    const size_t before = m_world->GetEntities().size();
    // A million markers would take a gigabyte; the budget allows some
    // ten thousand.
    EXPECT_FALSE(Run("for i = 1, 1000000 do GameWorld:CreateEntity('Marker', 'm', vect2f(100, 100)) end"));
    EXPECT_TRUE(log.Contains("exceeded its budget")) << log.Text();
    Step(1);
    const size_t made = m_world->GetEntities().size() - before;
    EXPECT_GT(made, 1000u);
    EXPECT_LE(made, 10000u);
}

// The budget bounds what one call makes; over many calls the level still
// holds no more than a battle's worth of what scripts make.
TEST_F(ScriptBoundsTest, ScriptsMakeTheLevelHoldABoundedNumberOfEntities)
{
    CLogCapture log;
    for (int call = 0; call < 4; ++call)
    {
        Run("for i = 1, 2500 do GameWorld:CreateEntity('Marker', 'm', vect2f(100, 100)) end\n"
            "GameWorld:AddMarines(vect2f(100, 100), 3)");
        Step(1);
    }
    EXPECT_GT(m_world->GetEntities().size(), 5000u);
    EXPECT_LE(m_world->GetEntities().size(), 6000u);
    EXPECT_TRUE(log.Contains("as many as scripts may make it hold")) << log.Text().substr(0, 400);
}

TEST_F(ScriptBoundsTest, LevelParametersStayShortAndFew)
{
    CLogCapture log;
    ASSERT_TRUE(Run("big = string.rep('x', 1024 * 1024)\n"
                    "for i = 1, 20 do GameWorld:SetParam('Big' .. i, big) end\n"
                    "GameWorld:SetParam(big, 'x')\n"
                    "for i = 1, 2000 do GameWorld:SetParam('P' .. i, i) end\n"
                    "GameWorld:SetParam('P1', 'changed')\n"
                    "big = nil"));
    const auto& values = m_world->GetLevelParams().GetValues();
    EXPECT_EQ(values.count("Big1"), 0u);
    EXPECT_EQ(values.size(), 1024u);
    EXPECT_EQ(m_world->GetLevelParams().GetString("P1", ""), "changed");
    EXPECT_EQ(log.Count("is no level parameter"), 21);
    EXPECT_TRUE(log.Contains("the level has 1024 parameters already")) << log.Text().substr(0, 400);
}

TEST_F(ScriptBoundsTest, LevelRulesStayShortAndFew)
{
    CLogCapture log;
    ASSERT_TRUE(Run("big = string.rep('x', 1000 * 1000)\n"
                    "for i = 1, 20 do GameWorld:SetRule(big .. i, true) end\n"
                    "for i = 1, 2000 do GameWorld:SetRule('R' .. i, true) end\n"
                    "GameWorld:SetRule('R1', false)\n"
                    "big = nil"));
    const auto& values = m_world->GetLevelRules().GetValues();
    EXPECT_EQ(values.size(), 1024u);
    EXPECT_EQ(m_world->GetLevelRules().GetString("R1", ""), "false");
    EXPECT_EQ(log.Count("is no level rule"), 20);
    EXPECT_TRUE(log.Contains("the level has 1024 rules already")) << log.Text().substr(0, 400);
}

TEST_F(ScriptBoundsTest, ALevelsMarineCountIsASquadAtMost)
{
    CLogCapture log;
    ASSERT_TRUE(Run("Level = { Parameters = { MarineCount = 20000 } }"));
    m_world->LoadMissionInfo();
    EXPECT_EQ(m_world->GetStartingTeamSize(), 100);
    EXPECT_TRUE(log.Contains("more than a squad")) << log.Text();
}

TEST_F(ScriptBoundsTest, NumbersThatAreNoNumbersLeaveEverythingInPlace)
{
    // Each line runs on a fresh world with a marine M, a hive boss B, a
    // bulwark W, a medic crate C and a siege gun G, then the level steps on.
    const char* const lines[] = {
        "GameWorld:ResetCamera(vect2f(0/0, 0/0))",
        "GameWorld:ResetCamera(vect2f(1/0, 5))",
        "GameWorld:MoveCameraTo(vect2f(0/0, 1), 1, 1, true)",
        "GameWorld:ShakeCamera(0/0, 20, vect2f(100, 100))",
        "GameWorld:ShakeCamera(1/0, 20, vect2f(100, 100))",
        "GameWorld:ShakeCamera(1e30, 20, vect2f(100, 100))",
        "GameWorld:ShakeCamera(1, 20, vect2f(0/0, 0))",
        "M:SetHPFraction(0/0)",
        "M:SetHPFraction(2)",
        "M:SetHPFraction(-1e300)",
        "M:SetHPFraction(1e300)",
        "M:ToCHuman():SetPoisonResistance(1e300)",
        "M:ToCHuman():SetPoisonResistance(0/0)",
        "M:ToCHuman():SetSpeedMultiple(1/0)",
        "M:ToCHuman():SetSpeedMultiple(0/0)",
        "M:SetVel(vect2f(0/0, 0))",
        "M:ApplyImpulse(vect2f(1/0, 1/0))",
        "W:ToCBulwark():SetStrength(0/0)",
        "W:ToCBulwark():SetStrength(1e300)",
        "W:ToCBulwark():SetStrength(-5)",
        "B:ToCHiveBoss():SetDamageResistance(0) B:DamageKill()",
        "B:ToCHiveBoss():SetDamageResistance(0/0)",
        "B:ToCHiveBoss():LockMaxHPFraction(-1)",
        "B:ToCHiveBoss():LockMaxHPFraction(0/0)",
        "G:ToCHumanBuilding():SetConstructionMultiplier(1e300)",
        "G:ToCHumanBuilding():SetConstructionMultiplier(0/0)",
        "GameWorld:CreateEntity('MediCrate', 'c2', vect2f(0/0, 0/0))",
        "GameWorld:CreateEntity('Marine', 'm2', vect2f(1/0, 0))",
        "GameWorld:AddMarines(vect2f(0/0, 1), 3)",
        "Drawn = GetRandomRangeInt(1/0, -1/0)",
        "Drawn = GetRandomRangeInt(-1/0, 1/0)",
        "M:ApplyInvulnerability(-1e300)",
    };
    for (const char* line : lines)
    {
        SCOPED_TRACE(line);
        Build(CParamMap());
        CLogCapture log;
        ASSERT_TRUE(Run("M = GameWorld:CreateEntity('Marine', 'M', vect2f(100, 100))\n"
                        "W = GameWorld:CreateEntity('Barrier', 'W', vect2f(140, 60))\n"
                        "C = GameWorld:CreateEntity('MediCrate', 'C', vect2f(60, 140))\n"
                        "G = GameWorld:CreateEntity('AISiegeGun', 'G', vect2f(140, 140))"))
            << log.Text();
        SetGlobal("B", AddBoss());
        Step(2);
        Run(line);
        Step(30);
        EXPECT_TRUE(EntitiesAreWhole());
    }
}

TEST_F(ScriptBoundsTest, ANegativeInvulnerabilityEndsAtOnce)
{
    ASSERT_TRUE(Run("M = GameWorld:CreateEntity('Marine', 'M', vect2f(100, 100))"));
    Step(1);
    ASSERT_TRUE(Run("M:ApplyInvulnerability(-1e300)"));
    Step(3);
    EXPECT_FALSE(m_world->GetEntityById("M")->GetIsInvulnerable());
}
} // namespace
