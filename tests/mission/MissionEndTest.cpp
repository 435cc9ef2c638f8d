/*
 * Checks how a level ends and what it tells the outside: notifications, announcements, sounds,
 * event reports and the result message to the state below it. Most tests share a fixture that
 * places a headless world on a state stack, attaches fake services to it and records what comes
 * out. Tests then advance the simulation, call GameOver or change a capture point, and compare the
 * recordings. Progress, score and capture records are worked out from the fakes' numbers, so a
 * test sets those before it acts. The stack owns the world, which decides how each test may leave
 * it.
 */
#include "audio/AudioEngine.h"
#include "engine/FileHashChecker.h"
#include "engine/GameStateStack.h"
#include "script/LevelScriptManager.h"
#include "support/AliasScope.h"
#include "support/AttackDirectorOf.h"
#include "support/HeadlessWorld.h"
#include "support/MissionEndOf.h"
#include "world/level/GameWorld.h"
#include "support/TempDir.h"
#include "online/Profile.h"
#include "online/ProfileTestSupport.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/AnnouncementList.h"
#include "online/EventReporter.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeEventReporter.h"
#include "support/fakes/FakeMissionRules.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"
#include "world/contracts/StatManager.h"
#include "world/hud/WorldHudLink.h"

#include "support/fakes/FakeAnnouncementList.h"
#include "world/MissionFakes.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
// A running level on a stack above a state that records its messages, with
// recorders for the bus, the statistics, the reports and the sounds.
class MissionEndTest : public ::testing::Test
{
protected:
    MissionEndTest() : m_scripts("DATA", m_scriptDir.Path())
    {
        // The fakes are attached while the world is built, so it has them from its start.
        // PlaceWorld hands the world to the stack and returns a plain pointer to it.
        m_world = m_host.PlaceWorld(MakeHeadlessWorld(
            200.0f, 200.0f, &m_host, CParamMap(),
            AllOf({Attach<IStatManager>(&m_stats), Attach<IEventReporter>(&m_reports),
                   Attach<IMutationManager>(&m_mutations), Attach<IEffectSpawner>(&m_effects)})));
        m_world->SetGamePhase(GS_RUNNING);
        m_bus.Listen(*m_world);
        // The audio engine is a singleton that outlives the fixture, and the observer captures
        // this. The destructor has to take it out again, or a later sound would write into a dead
        // m_sounds.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { m_sounds.push_back(name); });
    }
    ~MissionEndTest() override
    {
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        // Tests that have the stack delete the world set m_world to null, so there is no phase
        // left to change.
        if (!m_world)
            return;
        // Leaving the level is a test of its own: the rest end it quietly,
        // and the stack deletes the world after the recorders are gone.
        if (!m_world->GetIsGameOver())
            m_world->SetGamePhase(GS_LOST);
    }

    // Adding the entity alone does not make it a capture point; the registration does, and it also
    // says whether the marines hold it.
    CEntity* AddPoint(const vect2f& pos, bool held)
    {
        auto* point = new CTestEntity(m_world, pos);
        m_world->AddEntity(point, false);
        RegisterCapturePoint(*m_world, point, held);
        return point;
    }
    // Every script is written under the same file name, so without clearing the cache a second
    // call could run the first one's text. A failed ASSERT leaves this helper but not the test
    // that called it.
    void LevelScript(const std::string& text)
    {
        m_scriptDir.Write("level.lua", text);
        FileHashChecker::GetInstance().ClearCache(); // the reader keeps what it read before
        ASSERT_TRUE(m_world->GetLevelScriptManager().LoadScriptFile("DATA:level.lua"));
    }
    std::vector<NotificationType> Posted() const { return m_bus.Types(); }

    // The services outlive the stack, which deletes the world.
    CFakeStatManager m_stats;
    CFakeEventReporter m_reports;
    CFakeMutationManager m_mutations;
    CFakeEffectSpawner m_effects;
    CStackHost m_host;
    // Declared before m_scripts, which is initialised with this directory's path.
    CTempDir m_scriptDir;
    CAliasScope m_scripts;
    // Not owned here. A test that gets the world deleted must set this to null, because the
    // destructor uses it.
    CGameWorld* m_world = nullptr;
    CRecordingNotifications m_bus;
    std::vector<std::string> m_sounds;
};
} // namespace

// Both outcomes run on the same world, so each turn first puts the phase back to running and
// empties the recorders.
TEST_F(MissionEndTest, GameOverEndsTheLevelOnceWithEitherOutcome)
{
    struct Case
    {
        bool won;
        const char* busText;
        const char* announcement;
        const char* sound;
        GameState phase;
        int report;
        const char* outcome;
    };
    const Case cases[] = {
        {true, "win", "Mission Won", "MissionWon", GS_WON, MET_WON, "Victory"},
        {false, "loss", "Mission Lost", "MissionLost", GS_LOST, MET_LOST, "Loss"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.busText);
        m_world->SetGamePhase(GS_RUNNING);
        m_bus.notices.clear();
        m_reports.events.clear();
        m_host.messages.clear();
        m_sounds.clear();
        // This HUD lives for one turn of the loop. The root is cleared at the end of the turn,
        // before the HUD is destroyed.
        CUIParent hud(nullptr);
        auto* announcements = new CFakeAnnouncementList(&hud);
        hud.AddChild(announcements, "AnnouncementList");
        m_world->GetHudLink().SetRoot(&hud);

        m_world->GameOver(c.won);
        // Ending the level posts one notice in total, so the outcome must be told by its text and
        // not by a second type.
        ASSERT_EQ(m_bus.notices.size(), 1u);
        EXPECT_EQ(m_bus.notices[0].type, NT_GAME_OVER);
        EXPECT_EQ(m_bus.notices[0].text, c.busText);
        // Queued lines give way to the outcome.
        EXPECT_EQ(announcements->calls,
                  (std::vector<std::string>{"flush", std::string("add ") + c.announcement}));
        EXPECT_EQ(m_sounds, std::vector<std::string>{c.sound});
        EXPECT_EQ(m_world->GetGamePhase(), c.phase);
        EXPECT_TRUE(m_world->GetIsGameOver());
        // The last report is compared and not the first, since a start report that is still due
        // goes out ahead of the outcome.
        ASSERT_FALSE(m_reports.events.empty());
        EXPECT_EQ(m_reports.events.back().eventType, c.report);
        ASSERT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(m_host.messages[0].GetParam("Source"), "MainGame");
        EXPECT_EQ(m_host.messages[0].GetParam("GameOutcome"), c.outcome);

        // Neither outcome changes a level that is over.
        const size_t reports = m_reports.events.size();
        // The opposite outcome is tried first, then the same one again. Phase, notices, reports,
        // messages and announcements must all stay as the first call left them.
        m_world->GameOver(!c.won);
        m_world->GameOver(c.won);
        EXPECT_EQ(m_world->GetGamePhase(), c.phase);
        EXPECT_EQ(m_bus.notices.size(), 1u);
        EXPECT_EQ(m_reports.events.size(), reports);
        EXPECT_EQ(m_host.messages.size(), 1u);
        EXPECT_EQ(announcements->calls.size(), 2u);
        m_world->GetHudLink().SetRoot(nullptr);
    }
}

TEST_F(MissionEndTest, TheStartReportGoesOutOnceBeforeTheOutcome)
{
    // Won 4 s in: the start report is still due and goes first.
    m_world->UpdateSimulation(4000);
    m_world->GameOver(true);
    EXPECT_EQ(m_reports.Types(), (std::vector<int>{MET_START, MET_WON}));
    // Both reports take the number of points held from the mutation manager, and the active
    // mutations as one text joined by commas.
    for (const EventReport& event : m_reports.events)
    {
        EXPECT_EQ(event.currentCaps, m_mutations.pointsHeld);
        EXPECT_EQ(event.mutations, "3,7");
    }
}

TEST_F(MissionEndTest, AStartReportAlreadySentIsNotSentAgain)
{
    // One step of 40 s goes far past the 5 s at which the start report is due, and still sends it
    // once.
    m_world->UpdateSimulation(40000);
    EXPECT_EQ(m_reports.Types(), std::vector<int>{MET_START});
    m_world->GameOver(false);
    EXPECT_EQ(m_reports.Types(), (std::vector<int>{MET_START, MET_LOST}));
}

// Without a script function, progress is the most points held at one time divided by the points in
// the level. Holding 3 now but 4 at best out of 5 gives 4 / 5 = 0.8. A function in the level
// script replaces that number, and another can add a reward.
TEST_F(MissionEndTest, TheResultMessageCarriesProgressAndReward)
{
    struct Case
    {
        const char* name;
        const char* script;       // the level table's functions; empty for none
        std::vector<bool> points; // held by the marines, all alive
        int pointsHeld;
        int maxPointsHeld;
        float progress;
        const char* reward; // "" when absent
    };
    const Case cases[] = {
        {"held at best 4 of 5", "", {true, true, true, false, false}, 3, 4, 0.8f, ""},
        // Nothing to take: 0, never 0 / 0.
        {"no capture point", "", {}, 0, 0, 0.0f, ""},
        {"every point held", "", {true, true}, 2, 2, 1.0f, ""},
        {"the script's own progress and reward",
         "function Level.GetLevelProgress() return 0.25 end function Level.GetLevelReward() return 150 end",
         {true, false},
         1,
         1,
         0.25f,
         "150"},
        {"a reward of 0 is left out",
         "function Level.GetLevelReward() return 0 end",
         {true, false},
         1,
         1,
         0.5f,
         ""},
        // Only a missing function or an error falls back: nothing returned
        // reads as 0.
        {"a progress function that returns nothing",
         "function Level.GetLevelProgress() end",
         {true, false},
         1,
         1,
         0.0f,
         ""},
        {"a failing script falls back",
         "function Level.GetLevelProgress() error('broken') end function Level.GetLevelReward() error('x') "
         "end",
         {true, false},
         1,
         1,
         0.5f,
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Removes the points of the previous row, which would otherwise count in the divisor.
        m_world->ClearEntities();
        // Assigning a new table drops the functions that an earlier row defined, so a row with an
        // empty script really has none.
        LevelScript(std::string("Level = {} ") + c.script);
        for (size_t i = 0; i < c.points.size(); ++i)
            AddPoint(vect2f(10.0f * i, 10.0f), c.points[i]);
        m_mutations.pointsHeld = c.pointsHeld;
        m_mutations.maxPointsHeld = c.maxPointsHeld;

        // The message is built directly, without ending the level, so one world serves all the
        // rows.
        const CParamMap message = MissionEndOf(*m_world).BuildResultMessage();
        const float progress = std::stof(message.GetParam("ProgressFraction"));
        // Gives a division of 0 by 0 a failure of its own, for the row that has no capture point.
        EXPECT_FALSE(std::isnan(progress));
        EXPECT_NEAR(progress, c.progress, 1e-6f);
        EXPECT_EQ(message.GetParam("AdditionalReward"), c.reward);
        // GetParam gives an empty text for a missing key as well, so HasParam is needed to tell
        // that the reward was left out.
        EXPECT_EQ(message.HasParam("AdditionalReward"), *c.reward != 0);
        // The level is still running, and whatever has not been won is reported as a loss.
        EXPECT_EQ(message.GetParam("GameOutcome"), "Loss");
    }
}

TEST_F(MissionEndTest, KillsBeyondThePointsTakenAddABonus)
{
    AddPoint(vect2f(10, 10), true);
    AddPoint(vect2f(20, 10), false);
    m_mutations.pointsHeld = 1;
    m_mutations.maxPointsHeld = 1;
    struct Case
    {
        int statistic;
        float kills;
        double cap; // the bonus before the random factor of 0.9 to 1
    };
    // One point at best explains 1.2 hives, 12 towers and 1200 mobiles.
    const Case cases[] = {
        {ST_KILLED_HIVES, 10.0f, 1.0}, {ST_KILLED_TOWERS, 30.0f, 0.5}, {ST_KILLED_MOBILES, 5000.0f, 0.3}};
    for (const Case& c : cases)
    {
        // Clears the previous row's kills, so that each bonus is measured alone.
        m_stats.values.clear();
        m_stats.values[c.statistic] = c.kills;
        const float progress = MissionEndOf(*m_world).ComputeProgressFraction();
        // The random factor rules out one exact value, so the test checks a range, with a little
        // slack for float rounding.
        EXPECT_GE(progress, static_cast<float>((1.0 + 0.9 * c.cap) / 2.0) - 1e-3f) << c.statistic;
        EXPECT_LE(progress, static_cast<float>((1.0 + c.cap) / 2.0) + 1e-3f) << c.statistic;
    }
}

TEST_F(MissionEndTest, LeavingARunningLevelSendsALossToTheStateThatOpenedIt)
{
    m_world->UpdateSimulation(6000);
    m_host.GetStateStack().RemoveTop(1); // the world is off the stack, not yet deleted
    m_host.GetStateStack().Update(16);   // deletes it
    // The start went out at 5 s, the end as the world went.
    EXPECT_EQ(m_reports.Types(), (std::vector<int>{MET_START, MET_END}));
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].GetParam("GameOutcome"), "Loss");
    // The stack has deleted the world by now; null keeps the fixture's destructor away from it.
    m_world = nullptr;
}

// The flags come from two places: "Debug" from the host's options, "Campaign" and "Custom" from
// the level's parameters. Their order in the text is fixed and does not follow the order in which
// the parameters were set.
TEST(MissionReportFlags, NameCampaignDebugAndCustomRunsInOrder)
{
    struct Case
    {
        std::set<std::string> options;
        std::vector<const char*> params;
        const char* flags;
    };
    const Case cases[] = {
        {{"debug"}, {"MissionName"}, "Campaign,Debug"},
        {{}, {"Custom", "MissionName"}, "Campaign,Custom"},
        {{"debug"}, {"Custom"}, "Debug,Custom"},
        {{}, {}, ""},
    };
    for (const Case& c : cases)
    {
        // The host and the parameters are made anew for each row, so no flag carries over from the
        // row before.
        CFakeGameStateHost host(c.options);
        CParamMap params;
        for (const char* key : c.params)
            params.SetParam(key, "x");
        EXPECT_EQ(MakeHeadlessWorld(200.0f, 200.0f, &host, params)->GetReportFlags(), c.flags);
    }
}

namespace
{
// Gives the level a leaderboard name, so a new capture record has somewhere to send its score. The
// base constructor has already placed the world when the parameter is set.
class CaptureTest : public MissionEndTest
{
protected:
    CaptureTest() { m_world->GetParams().SetParam("Leaderboard", "Yard"); }
};
// The player's profile, once one is loaded, names the player in every report.
class MissionReportProfileTest : public profiletest::CloudFixture
{
protected:
    // The profile is a singleton. Without this, the player loaded here would still be named in
    // reports made by later tests.
    ~MissionReportProfileTest() override { CProfile::GetInstance().Load(""); }
};

TEST_F(MissionReportProfileTest, ReportsCarryTheLoadedPlayersId)
{
    // The run without a player comes first, so the id seen in the second run can come from nowhere
    // but the profile loaded there.
    for (const bool loaded : {false, true})
    {
        SCOPED_TRACE(loaded);
        if (loaded)
        {
            PutInCloud("profile1.xml", profiletest::ProfileText("Ann", "1.00"));
            ASSERT_TRUE(CProfile::GetInstance().Load("profile1.xml"));
        }
        else
            CProfile::GetInstance().Load("");
        // Declared before the world, so the recorder is still there when the world is destroyed
        // and might report.
        CFakeEventReporter reports;
        auto world =
            MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEventReporter>(&reports));
        world->SetGamePhase(GS_RUNNING);
        world->GameOver(true);
        ASSERT_FALSE(reports.events.empty());
        EXPECT_EQ(reports.events.back().playerUUID, loaded ? "0f0f0f0f-0000-4000-8000-000000000001" : "");
        world->SetGamePhase(GS_LOST); // left quietly
    }
}
} // namespace

TEST_F(CaptureTest, ACapturedPointJoinsTheHeldListWithRingsAndAlert)
{
    CEntity* first = AddPoint(vect2f(10, 10), false);
    CEntity* second = AddPoint(vect2f(50, 10), false);
    // The second point is taken first on purpose: the held list must follow the order of capture,
    // not the order in which the points were added.
    MissionEndOf(*m_world).OnCapturePointChanged(second, true);
    MissionEndOf(*m_world).OnCapturePointChanged(first, true);
    EXPECT_EQ(m_world->GetRoles().GetKeys(ER_HELD_POINT),
              (std::vector<int>{second->GetHandleKey(), first->GetHandleKey()}));
    // The countdown is in milliseconds, so the alert lasts 30 s.
    EXPECT_EQ(AttackDirectorOf(*m_world).GetCaptureAlertCountdown(), 30000);
    // Each capture makes two rings, so two captures make four. The first pair belongs to the point
    // captured first: radius 80 for 500 ms, then 100 for 600 ms.
    ASSERT_EQ(m_effects.flashes[FK_CAPTURE_WAVE].size(), 4u);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][0].radius, 80.0f);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][0].durationMs, 500);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][1].radius, 100.0f);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][1].durationMs, 600);
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE][0].position, second->GetPos());

    // Lost again: only that entry leaves, the rest keep their order.
    MissionEndOf(*m_world).OnCapturePointChanged(second, false);
    EXPECT_EQ(m_world->GetRoles().GetKeys(ER_HELD_POINT), std::vector<int>{first->GetHandleKey()});
    // Still four: losing a point draws no rings.
    EXPECT_EQ(m_effects.flashes[FK_CAPTURE_WAVE].size(), 4u);
}

// The score is 5000 for each point held at best, less one for each second started. Taking a third
// point after 61.5 s gives 3 * 5000 - 62 = 14938.
TEST_F(CaptureTest, ANewRecordScoresAndTellsTheLeaderboard)
{
    CEntity* points[] = {AddPoint(vect2f(10, 10), false), AddPoint(vect2f(20, 10), false),
                         AddPoint(vect2f(30, 10), false), AddPoint(vect2f(40, 10), false)};
    // The fake reports two points held and a best of two, so the capture below makes three and
    // sets a new record.
    m_mutations.pointsHeld = 2;
    m_mutations.maxPointsHeld = 2;
    m_world->UpdateSimulation(61500);
    MissionEndOf(*m_world).OnCapturePointChanged(points[0], true);
    // 3 points at best, 61.5 s started counting as 62.
    EXPECT_EQ(m_stats.values[ST_SCORE], 14938.0f);
    ASSERT_EQ(m_host.messages.size(), 1u);
    EXPECT_EQ(m_host.messages[0].GetParam("Source"), "ScoreUpdate");
    EXPECT_EQ(m_host.messages[0].GetParam("Leaderboard"), "Yard");
    // The leaderboard message carries the score as a whole number in text, the same value that
    // went into the statistics.
    EXPECT_EQ(m_host.messages[0].GetParam("Score"), "14938");
    std::vector<NotificationType> posted = Posted();
    // Stops here if nothing was posted, because back() on an empty vector is undefined.
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), NT_CAPTURE_RECORD);
    EXPECT_EQ(m_bus.notices.back().position, points[0]->GetPos());

    // Lost, then taken back: the record stands, so nothing more.
    m_bus.notices.clear();
    // The notices were cleared but the host's messages were not, so the count of 1 below still
    // means the message from the first capture.
    MissionEndOf(*m_world).OnCapturePointChanged(points[0], false);
    MissionEndOf(*m_world).OnCapturePointChanged(points[0], true);
    EXPECT_EQ(m_host.messages.size(), 1u);
    for (NotificationType type : Posted())
        EXPECT_NE(type, NT_CAPTURE_RECORD);
}

// The leaderboard name is still set by the fixture, so it is the CustomScoring parameter that
// holds the message back. The score itself is kept: one point at 0 s gives 5000 - 0.
TEST_F(CaptureTest, CustomScoringKeepsTheScoreFromTheLeaderboard)
{
    m_world->GetParams().SetParam("CustomScoring", "true");
    CEntity* point = AddPoint(vect2f(10, 10), false);
    AddPoint(vect2f(20, 10), false);
    MissionEndOf(*m_world).OnCapturePointChanged(point, true);
    EXPECT_EQ(m_stats.values[ST_SCORE], 5000.0f);
    EXPECT_TRUE(m_host.messages.empty());
}

TEST_F(CaptureTest, TheChargeMutationSoundsOnEveryChange)
{
    CEntity* point = AddPoint(vect2f(10, 10), false);
    // Makes the mutation active in the fake. The sound then plays on the loss of a point as well
    // as on its capture, hence two entries.
    m_mutations.active.insert(ZU_WALK_SPEED);
    MissionEndOf(*m_world).OnCapturePointChanged(point, true);
    MissionEndOf(*m_world).OnCapturePointChanged(point, false);
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"AlienChargeActivated", "AlienChargeActivated"}));
}

// Dead points are left out of the count. With no living alien point the marines have captured them
// all, and with no living held point they have lost them all. When every point is dead both would
// apply, and captured wins. A level without points posts nothing.
TEST_F(MissionEndTest, OneSideHoldingEveryLivePointIsAnnounced)
{
    struct Case
    {
        const char* name;
        std::vector<bool> held;
        std::vector<bool> dead;
        std::vector<NotificationType> posted;
    };
    const Case cases[] = {
        {"all held", {true, true}, {false, false}, {NT_ALL_POINTS_CAPTURED}},
        {"none held", {false, false}, {false, false}, {NT_ALL_POINTS_LOST}},
        {"shared", {true, false}, {false, false}, {}},
        {"the alien point is dead", {true, false}, {false, true}, {NT_ALL_POINTS_CAPTURED}},
        {"every point dead", {false, false}, {true, true}, {NT_ALL_POINTS_CAPTURED}},
        {"no points", {}, {}, {}},
    };
    for (const Case& c : cases)
    {
        m_world->ClearEntities();
        m_bus.notices.clear();
        // Clearing the entities removed the last row's witness, so each row makes its own. The
        // notice must carry this entity's name and position, not those of a capture point.
        auto* witness = new CTestEntity(m_world, vect2f(5, 6));
        witness->SetName("witness");
        m_world->AddEntity(witness, false);
        for (size_t i = 0; i < c.held.size(); ++i)
        {
            CEntity* point = AddPoint(vect2f(10.0f * i, 10.0f), c.held[i]);
            // Killed after it was registered, so the point is still on the list and has to be
            // passed over because it is dead.
            if (c.dead[i])
                point->Kill();
        }
        m_bus.notices.clear(); // the deaths' own
        m_world->CheckAllPoints(witness);
        EXPECT_EQ(Posted(), c.posted) << c.name;
        if (!c.posted.empty())
        {
            EXPECT_EQ(m_bus.notices.back().text, "witness") << c.name;
            EXPECT_EQ(m_bus.notices.back().position, vect2f(5, 6)) << c.name;
        }
    }
}

// Differs from leaving the level in what is still there when the world goes. The end report is
// sent in both cases, but here the state that would take the result message is already gone.
TEST_F(MissionEndTest, AGameQuittingWithTheLevelRunningSendsNothing)
{
    m_world->UpdateSimulation(6000);
    m_host.GetStateStack().DeleteAllStates(); // the log below the world goes first
    EXPECT_EQ(m_reports.Types(), (std::vector<int>{MET_START, MET_END}));
    EXPECT_TRUE(m_host.messages.empty());
    m_world = nullptr;
}

// The start report is due 5 s into the running level, whether or not the
// level has mission rules to hand the scoreboard to; it goes out once.
TEST(MissionStartReport, GoesOutAtFiveSecondsWithOrWithoutMissionRules)
{
    // The rules object is optional, so the report must not depend on it. Both runs expect the same
    // times and the same count.
    for (const bool withRules : {false, true})
    {
        SCOPED_TRACE(withRules ? "with mission rules" : "without");
        CFakeEventReporter reports;
        CFakeMissionRules rules;
        // The fakes are declared above the world and so are destroyed after it.
        HeadlessWorld world =
            MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                              AllOf({Attach<IEventReporter>(&reports),
                                     withRules ? Attach<IMissionRules>(&rules) : WorldServicesSetUp()}));
        world->SetGamePhase(GS_RUNNING);
        // 312 steps of 16 ms are 4992 ms; the next one passes 5 s.
        for (int step = 0; step < 312; ++step)
            world->UpdateSimulation(16);
        EXPECT_TRUE(reports.events.empty());
        world->UpdateSimulation(16);
        EXPECT_EQ(reports.Types(), std::vector<int>{MET_START});
        // Another 16 s of play, to show that the start report does not come again.
        for (int step = 0; step < 1000; ++step)
            world->UpdateSimulation(16);
        world->GameOver(true);
        EXPECT_EQ(reports.Types(), (std::vector<int>{MET_START, MET_WON}));
        // 313 steps of 16 ms are 5008 ms: the report gives the time of the step that passed the
        // limit, not the limit itself.
        EXPECT_EQ(reports.events[0].gameDurationMs, 5008);
    }
}

// The developer's win key ends the mission as a real win does: the bus hears
// it, the reports go out and the state below learns the outcome. Outside a
// debug run the key does nothing.
TEST(CheatGameWin, EndsADebugRunLikeARealWin)
{
    for (const bool debug : {true, false})
    {
        SCOPED_TRACE(debug ? "debug run" : "plain run");
        CFakeEventReporter reports;
        // The debug option belongs to the host and is given when the host is built, so each run
        // needs a host and a world of its own.
        CStackHost host(debug ? std::set<std::string>{"debug"} : std::set<std::string>{});
        CGameWorld* world = host.PlaceWorld(
            MakeHeadlessWorld(200.0f, 200.0f, &host, CParamMap(), Attach<IEventReporter>(&reports)));
        world->SetGamePhase(GS_RUNNING);
        CRecordingNotifications bus;
        bus.Listen(*world);

        world->OnUIEvent("CheatGameWin", nullptr);
        if (!debug)
        {
            EXPECT_EQ(world->GetGamePhase(), GS_RUNNING);
            EXPECT_TRUE(reports.events.empty());
            EXPECT_TRUE(host.messages.empty());
            world->SetGamePhase(GS_LOST); // leave quietly
            continue;
        }
        EXPECT_EQ(world->GetGamePhase(), GS_WON);
        // The win comes before any time has passed, so the start report is still due and goes out
        // just ahead of it.
        EXPECT_EQ(reports.Types(), (std::vector<int>{MET_START, MET_WON}));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].GetParam("GameOutcome"), "Victory");
        // Searches the notices instead of counting them, so others on the bus do not matter here.
        bool heard = false;
        for (const Notice& notice : bus.notices)
            heard = heard || (notice.type == NT_GAME_OVER && notice.text == "win");
        EXPECT_TRUE(heard);
    }
}
