/*
 * Checks that a recorded level plays back identically, and that playback stops with the right
 * notice when it does not. Most tests record in an inner scope, so the recorder is destroyed and
 * its files are finished before a second world opens them from the same temporary folder. The
 * playing world must be filled in the same way, in the same order, before its first step.
 * Differences are caught in two ways: by check words stored with the replay's frames, and by an
 * optional trace of entity positions.
 */
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "script/LevelScriptManager.h"
#include "support/StandInAlien.h"
#include "support/TempDir.h"
#include "world/core/DebugPositionTrace.h"
#include "world/level/GameWorld.h"
#include "world/replay/ReplayWriter.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/WorldReplay.h"

#include "support/fakes/FakeGameStateHost.h"
#include "ReplaySteps.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kStep = 16;

// Whole steps recorded with their input and the desync trace, then played
// back into a world built the same way.
class WorldStepReplayTest : public ::testing::Test
{
protected:
    // Points the USER alias at the temporary folder, so replay.dat and dbgpos.dat are written and
    // read there. m_dir is declared first because its path is needed here.
    WorldStepReplayTest() : m_user("USER", m_dir.Path()) {}

    HeadlessWorld MakeWorld(const std::set<std::string>& options, const CParamMap& params)
    {
        // The world receives a plain pointer to its host, so the fixture keeps the host alive
        // beyond the world. Holding hosts by unique_ptr keeps their addresses fixed when the list
        // grows for the second world.
        m_hosts.push_back(std::make_unique<CFakeGameStateHost>(options));
        auto world = MakeHeadlessWorld(240.0f, 240.0f, m_hosts.back().get(), params);
        world->GetCamera().SetMousePosition(640, 360);
        return world;
    }

    // The level's own entities, drawn from the simulation generator as a
    // level script would.
    static void Populate(CGameWorld& world, int count)
    {
        // The shared generator is the one the world seeds, so this must run after MakeWorld.
        // Recorder and player then draw the same positions.
        CRandomGenerator& random = CRandomGenerator::GetInstance();
        for (int i = 0; i < count; ++i)
        {
            // Each entity takes two draws, and each fourth one a third. A changed count or order
            // would shift all later draws, including those made during the steps.
            const vect2f pos(random.GetRange(35.0f, 205.0f), random.GetRange(35.0f, 205.0f));
            world.AddEntity(
                new CStandInAlien(&world, pos, i % 4 == 0 ? 300 + random.GetRangeInt(0, 1500) : 0), false);
        }
    }

    CTempDir m_dir;
    CAliasScope m_user;
    std::vector<std::unique_ptr<CFakeGameStateHost>> m_hosts;
};

// A fixed level seed for the recording side. The playing side does not set one, since the seed
// comes back from the replay.
CParamMap Seeded()
{
    CParamMap params;
    params.SetParam("LevelSeed", "4242");
    return params;
}

CParamMap Replaying()
{
    CParamMap params;
    params.SetParam("Replay", "replay.dat");
    return params;
}
} // namespace

TEST_F(WorldStepReplayTest, ARecordedLevelPlaysBackStepForStepWithItsInput)
{
    constexpr int kSteps = 120;
    std::vector<uint32_t> recorded;
    // Lives outside the recorder's scope because its calls are compared after playback.
    CFakeInputHandler recordedInput;
    {
        auto recorder = MakeWorld({"record", "debugtrace"}, Seeded());
        ASSERT_EQ(recorder->GetReplay().GetMode(), RM_RECORDING);
        recorder->SetInputHandler(&recordedInput);
        // Four workers here and one in the player: the outcome must not depend on how the work is
        // divided among threads.
        recorder->GetWorkers().SetupWorkerPool(4);
        Populate(*recorder, 400);
        for (int step = 0; step < kSteps; ++step)
        {
            // Input arrives on steps 3, 10, 17 and so on, which leaves many steps without any. The
            // key code varies with the step, so input played at the wrong step would change the
            // sequence of calls.
            if (step % 7 == 3)
            {
                recorder->OnKey(97 + step % 5, 0, true, false);
                recorder->OnMouseMove(static_cast<uint16_t>(600 + step), 300);
            }
            // The hash after each step is the reference that the same step of the playback is held
            // against.
            recorded.push_back(StepAndHash(*recorder, step, kStep));
        }
    }

    CRandomGenerator::GetInstance().Seed(1); // the replay brings its own seed back
    CLogCapture log;
    auto player = MakeWorld({"debugtrace"}, Replaying());
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    ASSERT_NE(player->GetReplay().GetDebugTrace(), nullptr);
    CFakeInputHandler playedInput;
    player->SetInputHandler(&playedInput);
    player->GetWorkers().SetupWorkerPool(1);
    Populate(*player, 400);
    // Live input is ignored while the replay plays.
    player->OnKey(120, 0, true, false);
    for (int step = 0; step < kSteps; ++step)
    {
        ASSERT_TRUE(PlaysBackStep(*player, step, kStep, recorded[step]));
    }
    // This also proves that the live key was dropped: its code, 120, lies outside the recorded
    // range of 97 to 101.
    EXPECT_EQ(playedInput.calls, recordedInput.calls);
    EXPECT_FALSE(playedInput.calls.empty());
    // All recorded steps are used up, so one more update finds the end, switches the replay off
    // and pauses the world.
    player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_NONE);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY COMPLETE");
    EXPECT_TRUE(player->GetIsPaused());
    const int simTime = player->GetSimTime();
    player->Update(kStep);
    EXPECT_EQ(player->GetSimTime(), simTime) << "the ended replay leaves the world paused";
}

// Playback covers 10 of the 20 recorded steps before the disturbance, so the stop cannot be
// mistaken for the end of the recording.
TEST_F(WorldStepReplayTest, AWorldThatPartsFromTheRecordingEndsThePlayback)
{
    {
        auto recorder = MakeWorld({"record", "debugtrace"}, Seeded());
        Populate(*recorder, 50);
        for (int step = 0; step < 20; ++step)
            recorder->Update(kStep);
    }
    CLogCapture log;
    auto player = MakeWorld({"debugtrace"}, Replaying());
    Populate(*player, 50);
    for (int step = 0; step < 10; ++step)
        player->Update(kStep);
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    CEntity* nudged = player->GetEntityByIndex(17);
    // A shift of a thousandth of a unit on one entity is enough for the position trace to notice
    // in the very next step.
    nudged->SetPos(nudged->GetPos() + vect2f(0.0f, 1e-3f));
    player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_NONE);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY POSITION MISMATCH");
    EXPECT_EQ(player->GetReplay().GetDebugTrace(), nullptr) << "the trace ended with the playback";
    // The rest of the step and the next ones run without it.
    player->SetPaused(false);
    // The mismatch paused the world, so it has to be released before another step can run.
    player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_NONE);
}

// The files are copied while the recorder still runs, and the playback must cope with what they
// hold at that moment. The old trace written first must be replaced by the recording, or the
// positions would not match.
TEST_F(WorldStepReplayTest, ARecordingCutOffMidLevelStillPlaysBackAgainstItsTrace)
{
    // A trace of an earlier run lies in the user folder.
    m_dir.Write("dbgpos.dat", CDebugPositionTrace::EncodeFrame(0, {DebugPositionRecord()}));
    constexpr int kSteps = 12;
    std::string replayOnDisk;
    std::string traceOnDisk;
    {
        auto recorder = MakeWorld({"record", "debugtrace"}, Seeded());
        Populate(*recorder, 60);
        for (int step = 0; step < kSteps; ++step)
            recorder->Update(kStep);
        // What a killed process leaves: the files as they lie now. The
        // DEBUG thread may still be writing the last step's frame, so only
        // the steps before it are played back.
        replayOnDisk = CTempDir::Read(m_dir.File("replay.dat"));
        traceOnDisk = CTempDir::Read(m_dir.File("dbgpos.dat"));
    }
    // The recorder has since been destroyed and has finished its files. Writing the copies back
    // restores the cut-off state.
    m_dir.Write("replay.dat", replayOnDisk);
    m_dir.Write("dbgpos.dat", traceOnDisk);

    CLogCapture log;
    auto player = MakeWorld({"debugtrace"}, Replaying());
    ASSERT_NE(player->GetReplay().GetDebugTrace(), nullptr);
    Populate(*player, 60);
    // Plays 11 of the 12 steps, leaving out the last one.
    for (int step = 0; step + 1 < kSteps; ++step)
    {
        player->Update(kStep);
        ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING)
            << step << ": " << player->GetReplay().GetNotice();
    }
}

// Entities beyond the trace's capacity are left out when recording and when comparing, so the 50
// extra ones must not count as a mismatch.
TEST_F(WorldStepReplayTest, MoreEntitiesThanTheTraceHoldsAreTracedUpToItsSize)
{
    constexpr int kCount = CDebugPositionTrace::kCapacity + 50;
    {
        auto recorder = MakeWorld({"record", "debugtrace"}, Seeded());
        // Lays the entities out in rows of 160, one unit apart: number 160 starts the second row
        // at (40, 41).
        for (int i = 0; i < kCount; ++i)
            recorder->AddEntity(new CTestEntity(recorder.get(), vect2f(40.0f + i % 160, 40.0f + i / 160)),
                                false);
        CLogCapture log;
        for (int step = 0; step < 3; ++step)
            recorder->Update(kStep);
    }
    // Three frames of the first kCapacity records each.
    const std::string trace = CTempDir::Read(m_dir.File("dbgpos.dat"));
    // Each frame has 8 bytes ahead of its records. An exact size shows that no frame grew past the
    // capacity and none is missing.
    EXPECT_EQ(trace.size(), 3 * (8 + CDebugPositionTrace::kCapacity * CDebugPositionTrace::kRecordBytes));

    CLogCapture log;
    auto player = MakeWorld({"debugtrace"}, Replaying());
    for (int i = 0; i < kCount; ++i)
        player->AddEntity(new CTestEntity(player.get(), vect2f(40.0f + i % 160, 40.0f + i / 160)), false);
    for (int step = 0; step < 3; ++step)
    {
        player->Update(kStep);
        ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING) << player->GetReplay().GetNotice();
    }
}

// Writes a replay by hand whose first check word does not fit the world. The word is compared
// before the frame's input is used, so the key in that frame must not reach the input handler.
TEST_F(WorldStepReplayTest, ACheckWordMismatchEndsPlaybackBeforeItsInputIsHandled)
{
    CRandomGenerator seed;
    seed.Seed(9);
    CReplayWriter writer;
    ASSERT_TRUE(writer.Open("USER:replay.dat", Seeded(), seed));
    InputRecord key;
    key.kind = IK_KEY;
    key.code = 97;
    key.pressed = 1;
    writer.WriteFrame(0, 0x1234, {key});
    // A further frame follows, so the replay is not simply at its end when it stops.
    writer.WriteFrame(16, 0, {key});
    writer.Close();

    CLogCapture log;
    auto player = MakeWorld({}, Replaying());
    CFakeHud hud;
    CFakeInputHandler input;
    player->SetHud(&hud);
    player->SetInputHandler(&input);
    player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY HASH MISMATCH");
    EXPECT_EQ(hud.prompt, "REPLAY HASH MISMATCH");
    EXPECT_TRUE(input.calls.empty());
    // The rejected frame's input is thrown away, not left waiting for a later step.
    EXPECT_TRUE(player->GetReplay().GetInputQueue().empty());
    EXPECT_EQ(player->GetSimTime(), 0) << "the world is paused at once";
}

// While held, updates advance neither the game time nor the simulation time. Releasing continues
// with the next recorded frame.
TEST_F(WorldStepReplayTest, AHeldReplayStepsNothing)
{
    {
        auto recorder = MakeWorld({"record"}, Seeded());
        for (int step = 0; step < 5; ++step)
            recorder->Update(kStep);
    }
    auto player = MakeWorld({"debug"}, Replaying());
    player->Update(kStep);
    player->OnKey(112, 0, true, false); // P holds the replay
    // This live key takes effect during playback, unlike the ordinary one in the first test.
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PAUSED);
    player->Update(kStep);
    player->Update(kStep);
    // Three updates have run but only the first counted. After the release, one more brings the
    // time to 32.
    EXPECT_EQ(player->GetGameTime(), 16);
    EXPECT_EQ(player->GetSimTime(), 16);
    player->OnKey(112, 0, true, false);
    player->Update(kStep);
    EXPECT_EQ(player->GetGameTime(), 32);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
}

namespace
{
// A level script that walks a table by its string keys and draws from
// math.random every step, with what it does depending on both: the walk's
// order and the draws must be the recorded ones on playback.
const char* const kWanderingScript = R"(
Walkers = {}
for i = 1, 40 do
    Walkers["walker" .. i] = GameWorld:CreateEntity("Marine", "w" .. i, vect2f(40 + i * 4, 120))
end
ScriptMgr:SetUpdateCallback(function()
    local order = 0
    for name, walker in pairs(Walkers) do
        order = order + 1
        walker:SetVel(vect2f(order % 7 - 3 + math.random(), math.random(-2, 2)))
    end
end))";
} // namespace

TEST_F(WorldStepReplayTest, ALevelScriptPlaysBackAsRecorded)
{
    constexpr int kSteps = 60;
    std::vector<uint32_t> recorded;
    {
        auto recorder = MakeWorld({"record"}, Seeded());
        // The script creates its walkers as it loads, so both worlds load it before their first
        // step.
        ASSERT_TRUE(LevelScriptOf(*recorder).LoadBuffer(kWanderingScript));
        for (int step = 0; step < kSteps; ++step)
            recorded.push_back(StepAndHash(*recorder, step, kStep));
    }
    // Disturbs the shared generator between the two runs, so that a match can only come from the
    // seed stored in the replay.
    CRandomGenerator::GetInstance().Seed(1);
    auto player = MakeWorld({}, Replaying());
    ASSERT_TRUE(LevelScriptOf(*player).LoadBuffer(kWanderingScript));
    for (int step = 0; step < kSteps; ++step)
        ASSERT_TRUE(PlaysBackStep(*player, step, kStep, recorded[step]));
    player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY COMPLETE");
}

TEST_F(WorldStepReplayTest, APlaybackThatPartsFromTheRecordingIsCaughtByItsCheckWords)
{
    {
        auto recorder = MakeWorld({"record"}, Seeded());
        ASSERT_TRUE(LevelScriptOf(*recorder).LoadBuffer(kWanderingScript));
        for (int step = 0; step < 30; ++step)
            recorder->Update(kStep);
    }
    CLogCapture log;
    auto player = MakeWorld({}, Replaying());
    ASSERT_TRUE(LevelScriptOf(*player).LoadBuffer(kWanderingScript));
    for (int step = 0; step < 10; ++step)
        player->Update(kStep);
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    // Without the desync trace, only the check words can tell.
    ASSERT_EQ(player->GetReplay().GetDebugTrace(), nullptr);
    // Reseeding the script's random numbers halfway gives the walkers other velocities from then
    // on, while the update callback stays in place.
    ASSERT_TRUE(LevelScriptOf(*player).LoadBuffer("math.randomseed(12345)"));
    // Runs through at most the 20 steps that remain and stops at the first sign of trouble.
    // Reaching the normal end would take one update more, so the notice can only come from a check
    // word.
    for (int step = 0; step < 20 && player->GetReplay().GetMode() == RM_PLAYING; ++step)
        player->Update(kStep);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY HASH MISMATCH");
}
