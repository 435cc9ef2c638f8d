/*
 * These tests build a CGameWorld over a fake host and check its seed, its input queue and its
 * replay recording and playback. Input goes in through the world's On... calls, or from a replay
 * file by way of ReadReplayFrame, and both land in one queue that the tests read back. A recording
 * is made by a world in an inner scope, which ends before a second world opens the file from the
 * same temporary directory. The random generator is one shared instance, so a test that relies on
 * its seed sets it first or reads it back.
 */
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/core/DebugPositionTrace.h"
#include "world/level/GameWorld.h"
#include "world/replay/ReplayWriter.h"
#include "world/replay/WorldReplay.h"

#include "support/fakes/FakeGameStateHost.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <memory>
#include <set>
#include <string>

namespace
{
// The fixture maps the USER alias to a fresh temporary directory, so replay files written during a
// test land there.
class WorldReplayTest : public ::testing::Test
{
protected:
    // m_user takes its path from m_dir, so m_dir has to stay declared before it. Destruction then
    // runs the other way round, and the alias goes before its directory does.
    WorldReplayTest() : m_user("USER", m_dir.Path()) {}

    std::unique_ptr<CGameWorld> MakeWorld(const std::set<std::string>& options, const CParamMap& params)
    {
        m_host = std::make_unique<CFakeGameStateHost>(options);
        return std::make_unique<CGameWorld>(m_host.get(), params);
    }

    CTempDir m_dir;
    CAliasScope m_user;
    // The world takes the host as a raw pointer, so the fixture owns it. Each MakeWorld call
    // replaces it, so this is the host of the latest world made.
    std::unique_ptr<CFakeGameStateHost> m_host;
};

// Writes the kinds as digits, so that one comparison checks both the number of records and their
// order. Here 0 is a mouse button, 1 a motion, 2 a key and 3 the wheel.
std::string KindsOf(const std::deque<InputRecord>& queue)
{
    std::string out;
    for (const InputRecord& r : queue)
        out += std::to_string(r.kind);
    return out;
}
} // namespace

TEST_F(WorldReplayTest, SeedComesFromTheParameterOrIsDrawnAndWrittenBack)
{
    CParamMap fixed;
    fixed.SetParam("LevelSeed", "3735928559");
    auto world = MakeWorld({}, fixed);
    EXPECT_EQ(CRandomGenerator::GetInstance().GetSeed(), 3735928559u);
    // The parameter is decimal but the seed text is hexadecimal: 3735928559 is 0xdeadbeef.
    EXPECT_EQ(world->GetReplay().GetSeedText(), "deadbeef");

    // No value, trailing letters, a negative number and a number above the 32-bit limit of
    // 4294967295.
    for (const char* given : {"", "12abc", "-1", "99999999999"})
    {
        SCOPED_TRACE(given);
        CLogCapture log;
        CParamMap params;
        // The empty entry stands for a parameter that is not set at all.
        if (*given)
            params.SetParam("LevelSeed", given);
        world = MakeWorld({}, params);
        // The drawn seed cannot be known beforehand, so it is read from the generator and then
        // looked for in the parameter and in the log.
        const std::string chosen = std::to_string(CRandomGenerator::GetInstance().GetSeed());
        EXPECT_EQ(world->GetStateParam("LevelSeed"), chosen);
        EXPECT_TRUE(log.Contains("Level Seed: " + chosen));
    }
}

TEST_F(WorldReplayTest, SlotsQueueByTheRules)
{
    auto world = MakeWorld({}, CParamMap());
    // A time other than zero shows that the records are stamped with the game time.
    world->SetGameTime(480);
    world->OnMouseMove(10, 20);
    world->OnMouseMove(30, 40); // the second motion of a step is dropped
    world->OnMouseButton(1, true, 11, 21);
    world->OnMouseWheel(0, -1);
    world->OnKey(97, 1, true, false);
    world->OnKey(97, 1, true, true); // auto-repeat
    std::deque<InputRecord>& queue = world->GetReplay().GetInputQueue();
    // Six calls leave four records: motion, button, wheel and key. The second motion and the
    // auto-repeat are missing.
    ASSERT_EQ(KindsOf(queue), "1032");
    EXPECT_EQ(queue[0].x, 10);
    EXPECT_EQ(queue[0].y, 20);
    EXPECT_EQ(queue[2].y, -1);
    for (const InputRecord& r : queue)
        EXPECT_EQ(r.time, 480u);
    // Clearing the flag lets one more motion into the queue, even though the earlier records are
    // still there.
    world->GetReplay().ClearMouseMotionQueued();
    world->OnMouseMove(50, 60);
    EXPECT_EQ(queue.back().x, 50);

    // "Server" exactly "false" ignores all local input; other spellings do not.
    for (const char* server : {"false", "False", "0"})
    {
        CParamMap params;
        params.SetParam("Server", server);
        auto other = MakeWorld({}, params);
        other->OnMouseButton(1, true, 0, 0);
        other->OnKey(32, 0, true, false);
        EXPECT_EQ(other->GetReplay().GetInputQueue().size(), std::string(server) == "false" ? 0u : 2u)
            << server;
    }
}

TEST_F(WorldReplayTest, RecordedInputPlaysBackFrameByFrame)
{
    CParamMap params;
    params.SetParam("LevelSeed", "777");
    params.SetParam("GameType", "Test");
    {
        auto recorder = MakeWorld({"record"}, params);
        ASSERT_EQ(recorder->GetReplay().GetMode(), RM_RECORDING);
        // Three steps: input, nothing, input.
        for (int step = 0; step < 3; ++step)
        {
            recorder->SetGameTime(step * 16);
            // The middle step has no input, to show that an empty frame keeps its place in the
            // file.
            if (step != 1)
            {
                recorder->OnMouseButton(1, step == 0, static_cast<uint16_t>(100 + step), 200);
                recorder->OnMouseWheel(static_cast<int16_t>(step), -1);
                recorder->OnKey(97 + step, 0x40, true, false);
            }
            recorder->GetReplay().WriteReplayFrame();
            // Emptied by hand, so that the next frame holds only its own step's input.
            recorder->GetReplay().GetInputQueue().clear();
        }
    }

    // Moves the generator off 777, so that the seed found below can only come from the file.
    CRandomGenerator::GetInstance().Seed(1);
    CParamMap launch;
    // The launch names just the file; the game type checked below comes out of the recording.
    launch.SetParam("Replay", "replay.dat");
    auto player = MakeWorld({}, launch);
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    EXPECT_EQ(CRandomGenerator::GetInstance().GetSeed(), 777u);
    EXPECT_EQ(player->GetStateParam("GameType"), "Test");
    EXPECT_FALSE(player->GetMouseGrab());
    // Live input is not queued during playback, and a click does not end it.
    player->OnMouseButton(3, false, 1, 1);
    player->OnMouseButton(1, true, 1, 1);
    EXPECT_TRUE(player->GetReplay().GetInputQueue().empty());
    EXPECT_EQ(player->GetReplay().GetMode(), RM_PLAYING);

    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE(step);
        ASSERT_TRUE(player->GetReplay().ReadReplayFrame());
        std::deque<InputRecord>& queue = player->GetReplay().GetInputQueue();
        if (step == 1)
        {
            EXPECT_TRUE(queue.empty());
            continue;
        }
        ASSERT_EQ(KindsOf(queue), "032");
        // Records keep the time they were made at: 0 for the first step and 32 for the third.
        EXPECT_EQ(queue[0].time, static_cast<uint32_t>(step * 16));
        EXPECT_EQ(queue[0].x, 100 + step);
        EXPECT_EQ(queue[0].pressed, step == 0 ? 1 : 0);
        // The file keeps no wheel values: a replayed wheel turns no notches.
        EXPECT_EQ(queue[1].x, 0);
        EXPECT_EQ(queue[1].y, 0);
        EXPECT_EQ(queue[2].code, 97 + step);
        EXPECT_EQ(queue[2].modifiers, 0x40);
        queue.clear();
    }
    CLogCapture log;
    // Three frames were written, so the fourth read finds the end. It ends the playback and pauses
    // the world.
    EXPECT_FALSE(player->GetReplay().ReadReplayFrame());
    EXPECT_EQ(player->GetReplay().GetMode(), RM_NONE);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY COMPLETE");
    EXPECT_TRUE(player->GetIsPaused());
    // After playback the world takes live input.
    player->OnMouseButton(3, true, 1, 1);
    EXPECT_EQ(player->GetReplay().GetInputQueue().size(), 1u);
}

TEST_F(WorldReplayTest, DebugKeysControlPlaybackAndSpaceBecomesLiveInput)
{
    CParamMap params;
    params.SetParam("LevelSeed", "1");
    {
        auto recorder = MakeWorld({"record"}, params);
        for (int step = 0; step < 4; ++step)
            recorder->GetReplay().WriteReplayFrame();
    }
    CParamMap launch;
    launch.SetParam("Replay", "replay.dat");
    // The key codes below are ASCII: 112 is P, 102 is F, 97 is A and 32 is Space.
    auto player = MakeWorld({"debug"}, launch);
    ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    player->OnKey(112, 0, true, true); // a repeated P does nothing
    EXPECT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    player->OnKey(112, 0, true, false);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_PAUSED);
    // Paused: mouse input is queued, keys are not.
    player->OnMouseButton(1, true, 5, 5);
    player->OnKey(97, 0, true, false);
    EXPECT_EQ(KindsOf(player->GetReplay().GetInputQueue()), "0");
    player->OnKey(112, 0, true, false);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
    player->OnKey(102, 0, true, false);
    EXPECT_TRUE(m_host->GetStateStack().IsTurbo());

    CLogCapture log;
    player->OnKey(32, 0, true, false);
    EXPECT_EQ(player->GetReplay().GetMode(), RM_NONE);
    EXPECT_EQ(player->GetReplay().GetNotice(), "REPLAY INTERRUPTED");
    // Ending the replay drops what it had queued; the Space key itself is live.
    EXPECT_EQ(KindsOf(player->GetReplay().GetInputQueue()), "2");
    // With the replay ended no further frame is read, although the file held four and none was
    // taken.
    EXPECT_FALSE(player->GetReplay().ReadReplayFrame());
}

TEST_F(WorldReplayTest, ADamagedOrForeignReplayDoesNotPlay)
{
    CLogCapture log;
    // Missing file: silently not playing.
    CParamMap launch;
    launch.SetParam("Replay", "missing.dat");
    EXPECT_EQ(MakeWorld({}, launch)->GetReplay().GetMode(), RM_NONE);

    // A header naming a script outside the data.
    CParamMap evil;
    evil.SetParam("GameType", "CampaignMissionFixed");
    evil.SetParam("LevelFile", "USER:evil.lua");
    CRandomGenerator seed;
    seed.Seed(5);
    CReplayWriter writer;
    ASSERT_TRUE(writer.Open("USER:evil.dat", evil, seed));
    // One empty frame makes the file complete, so the header alone decides that it is turned down.
    writer.WriteFrame(0, 0, {});
    writer.Close();
    launch.SetParam("Replay", "evil.dat");
    auto world = MakeWorld({}, launch);
    EXPECT_EQ(world->GetReplay().GetMode(), RM_NONE);
    // The refused header leaves no trace in the world's parameters either.
    EXPECT_EQ(world->GetStateParam("LevelFile"), "");

    // A file cut inside its second frame stops with its own notice.
    const std::string good = CTempDir::Read(m_dir.File("evil.dat"));
    CParamMap fine;
    fine.SetParam("LevelSeed", "5");
    ASSERT_TRUE(writer.Open("USER:cut.dat", fine, seed));
    InputRecord key;
    key.kind = IK_KEY;
    writer.WriteFrame(0, 0, {});
    // The second frame carries a key record, so cutting three bytes off the end damages this frame
    // and leaves the first whole.
    writer.WriteFrame(16, 0, {key});
    writer.Close();
    std::string cut = CTempDir::Read(m_dir.File("cut.dat"));
    cut.resize(cut.size() - 3);
    m_dir.Write("cut.dat", cut);
    launch.SetParam("Replay", "cut.dat");
    world = MakeWorld({}, launch);
    // The header is whole, so playback starts; the damage shows only when the second frame is
    // read.
    ASSERT_EQ(world->GetReplay().GetMode(), RM_PLAYING);
    EXPECT_TRUE(world->GetReplay().ReadReplayFrame());
    EXPECT_FALSE(world->GetReplay().ReadReplayFrame());
    // Nothing of the half-read frame may reach the world as input.
    EXPECT_TRUE(world->GetReplay().GetInputQueue().empty());
    EXPECT_EQ(world->GetReplay().GetNotice(), "REPLAY FILE CUT SHORT");
}

TEST_F(WorldReplayTest, TheTraceRunsOnlyWithARecordingOrAPlayback)
{
    CParamMap params;
    params.SetParam("LevelSeed", "1");
    // The option alone is not enough: without a recording or a playback there is no trace object.
    EXPECT_EQ(MakeWorld({"debugtrace"}, params)->GetReplay().GetDebugTrace(), nullptr);
    {
        auto recorder = MakeWorld({"debugtrace", "record"}, params);
        ASSERT_NE(recorder->GetReplay().GetDebugTrace(), nullptr);
        EXPECT_TRUE(recorder->GetReplay().GetDebugTrace()->IsRunning());
    }
    // The world's teardown stopped the DEBUG thread and closed the file.
    EXPECT_TRUE(boost::filesystem::exists(m_dir.File("dbgpos.dat")));
    CParamMap launch;
    launch.SetParam("Replay", "replay.dat");
    auto player = MakeWorld({"debugtrace"}, launch);
    ASSERT_NE(player->GetReplay().GetDebugTrace(), nullptr);
    // During a playback the trace exists too, but it does not record.
    EXPECT_FALSE(player->GetReplay().GetDebugTrace()->IsRecording());
}
