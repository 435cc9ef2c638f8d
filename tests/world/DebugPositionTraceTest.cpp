#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/core/DebugPositionTrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

namespace
{
DebugPositionRecord Rec(int key, float x, float y, float vx, float vy, int hp)
{
    DebugPositionRecord r;
    r.key = key;
    r.px = x;
    r.py = y;
    r.vx = vx;
    r.vy = vy;
    r.hitPoints = hp;
    return r;
}

// The recorded run: three steps of three entities, the entities drifting.
std::vector<DebugPositionRecord> StepRecords(int step)
{
    const float t = static_cast<float>(step);
    return {Rec(1, 10.0f + t * 0.3f, 5.0f, 0.3f, 0.0f, 100), Rec(2, 20.0f, 7.0f - t * 0.1f, 0.0f, -0.1f, 40),
            Rec(5, 1.0f / 3.0f, t, 0.0f, 1.0f, 7)};
}

float NextFloatUp(float value)
{
    return std::nextafter(value, 1e9f);
}

// Plays stored bytes back against a run; returns the first step (and entity
// index) that does not match, or -1.
struct PlaybackResult
{
    int failedStep = -1;
    int failedEntity = -1;
};

PlaybackResult PlayBack(const std::string& bytes, int steps,
                        const std::function<std::vector<DebugPositionRecord>(int)>& run)
{
    PlaybackResult result;
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    EXPECT_NE(file, nullptr);
    CDebugPositionTrace trace;
    EXPECT_TRUE(trace.StartDebugTrace(false, file));
    for (int step = 0; step < steps && result.failedStep < 0; ++step)
    {
        trace.BeginStep();
        const auto records = run(step);
        for (size_t i = 0; i < records.size(); ++i)
        {
            if (!trace.CheckEntityPosition(records[i]))
            {
                result.failedStep = step;
                result.failedEntity = static_cast<int>(i);
                break;
            }
        }
        trace.EndStep(step * 16);
    }
    trace.Stop();
    return result;
}
} // namespace

TEST(DebugPositionTrace, RecordingWritesOneFrameOfTimeCountAndRecordsPerStep)
{
    CTempDir dir;
    {
        CDebugPositionTrace trace;
        ASSERT_TRUE(trace.StartDebugTrace(true, dir.Aliased("dbgpos.dat")));
        for (int step = 0; step < 3; ++step)
        {
            trace.BeginStep();
            for (const auto& r : StepRecords(step))
                trace.RecordEntityPosition(r);
            trace.EndStep(step * 16 + 16);
        }
        // A step without entities still has its (empty) frame.
        trace.BeginStep();
        trace.EndStep(64);
        trace.Stop();
    }
    const std::string file = CTempDir::Read(dir.File("dbgpos.dat"));
    ASSERT_EQ(file.size(), 3u * 80u + 8u);
    // The first record's bytes, by hand: time 16, count 3, key 1, x 10.0f, y 5.0f, vx 0.3f, vy 0, hp 100.
    const unsigned char head[] = {16,   0,    0,    0,    3,    0,    0,    0,    1,    0,    0,
                                  0,    0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xA0, 0x40, 0x9A, 0x99,
                                  0x99, 0x3E, 0,    0,    0,    0,    100,  0,    0,    0};
    EXPECT_EQ(file.substr(0, sizeof head), std::string(reinterpret_cast<const char*>(head), sizeof head));
    EXPECT_EQ(file.substr(80, 80), CDebugPositionTrace::EncodeFrame(32, StepRecords(1)));
    EXPECT_EQ(file.substr(240), std::string("\x40\0\0\0\0\0\0\0", 8));
}

TEST(DebugPositionTrace, EachFrameIsInTheFileOnceTheNextStepBegins)
{
    // The file is the trace itself, replaced as the recording starts and
    // written frame by frame, so a run that never reaches Stop (a killed
    // process) leaves every step it finished.
    CTempDir dir;
    dir.Write("dbgpos.dat", "an earlier run's trace");
    CDebugPositionTrace trace;
    ASSERT_TRUE(trace.StartDebugTrace(true, dir.Aliased("dbgpos.dat")));
    EXPECT_EQ(CTempDir::Read(dir.File("dbgpos.dat")), "");
    std::string expected;
    for (int step = 0; step < 3; ++step)
    {
        trace.BeginStep();
        EXPECT_EQ(CTempDir::Read(dir.File("dbgpos.dat")), expected) << step;
        for (const auto& r : StepRecords(step))
            trace.RecordEntityPosition(r);
        trace.EndStep(step * 16 + 16);
        expected += CDebugPositionTrace::EncodeFrame(step * 16 + 16, StepRecords(step));
    }
    trace.BeginStep();
    EXPECT_EQ(CTempDir::Read(dir.File("dbgpos.dat")), expected);
    trace.EndStep(64);
    trace.Stop();
}

TEST(DebugPositionTrace, PlaybackFindsTheFirstStepThatParts)
{
    std::string bytes;
    for (int step = 0; step < 3; ++step)
        bytes += CDebugPositionTrace::EncodeFrame(step * 16, StepRecords(step));

    EXPECT_EQ(PlayBack(bytes, 3, StepRecords).failedStep, -1);

    const struct
    {
        const char* name;
        std::function<std::vector<DebugPositionRecord>(int)> run;
        int step;
        int entity;
    } cases[] = {
        {"velocity off in its last bit",
         [](int s)
         {
             auto r = StepRecords(s);
             if (s == 2)
                 r[1].vy = NextFloatUp(r[1].vy);
             return r;
         },
         2, 1},
        {"hit points differ",
         [](int s)
         {
             auto r = StepRecords(s);
             if (s == 1)
                 r[0].hitPoints = 99;
             return r;
         },
         1, 0},
        {"one more entity than the frame",
         [](int s)
         {
             auto r = StepRecords(s);
             if (s == 1)
                 r.push_back(Rec(9, 0, 0, 0, 0, 1));
             return r;
         },
         1, 3},
        {"a standstill of -0 where 0 was recorded",
         [](int s)
         {
             auto r = StepRecords(s);
             r[0].vy = -0.0f;
             r[1].vx = -0.0f;
             return r;
         },
         -1, -1},
        {"entities in another order",
         [](int s)
         {
             auto r = StepRecords(s);
             std::swap(r[0], r[1]);
             return r;
         },
         0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlaybackResult result = PlayBack(bytes, 3, c.run);
        EXPECT_EQ(result.failedStep, c.step);
        EXPECT_EQ(result.failedEntity, c.entity);
    }
}

TEST(DebugPositionTrace, EndOfTraceNeverBlocksTheStep)
{
    // A trace of one frame, then one cut inside a record: the steps after
    // the end do not wait for a reader that has gone; they just fail to match.
    const std::string whole = CDebugPositionTrace::EncodeFrame(0, StepRecords(0));
    const std::string cut = whole + CDebugPositionTrace::EncodeFrame(16, StepRecords(1)).substr(0, 30);
    for (const std::string& bytes : {whole, cut})
    {
        const PlaybackResult result = PlayBack(bytes, 4, StepRecords);
        EXPECT_EQ(result.failedStep, 1);
        EXPECT_EQ(result.failedEntity, 0);
    }
}

TEST(DebugPositionTrace, MoreEntitiesThanTheBufferAreCappedBothWays)
{
    CTempDir dir;
    CLogCapture log;
    const int entities = CDebugPositionTrace::kCapacity + 250;
    std::vector<DebugPositionRecord> many;
    for (int i = 0; i < entities; ++i)
        many.push_back(Rec(i + 1, static_cast<float>(i), 0.5f, 0, 0, 3));
    {
        CDebugPositionTrace trace;
        ASSERT_TRUE(trace.StartDebugTrace(true, dir.Aliased("dbgpos.dat")));
        for (int step = 0; step < 2; ++step)
        {
            trace.BeginStep();
            for (const auto& r : many)
                trace.RecordEntityPosition(r);
            trace.EndStep(step * 16);
        }
        trace.Stop();
    }
    const std::string file = CTempDir::Read(dir.File("dbgpos.dat"));
    EXPECT_EQ(file.size(), 2 * (8 + CDebugPositionTrace::kCapacity * CDebugPositionTrace::kRecordBytes));
    EXPECT_TRUE(log.Contains("not traced"));
    // Playback checks the stored ones and lets the rest of a full frame pass.
    EXPECT_EQ(PlayBack(file, 2, [&](int) { return many; }).failedStep, -1);

    // A frame that claims more records than the buffer holds ends the trace
    // instead of overrunning it.
    std::string lying = CDebugPositionTrace::EncodeFrame(0, {});
    lying[4] = static_cast<char>(0xA1); // count 4001
    lying[5] = static_cast<char>(0x0F);
    lying += std::string(CDebugPositionTrace::kRecordBytes * 4001, '\0');
    EXPECT_EQ(PlayBack(lying, 1, [](int) { return std::vector<DebugPositionRecord>{Rec(0, 0, 0, 0, 0, 0)}; })
                  .failedStep,
              0);
}

TEST(DebugPositionTrace, StopWakesAReaderWaitingForTheNextStep)
{
    std::string bytes;
    for (int step = 0; step < 5; ++step)
        bytes += CDebugPositionTrace::EncodeFrame(step * 16, StepRecords(step));
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    CDebugPositionTrace trace;
    ASSERT_TRUE(trace.StartDebugTrace(false, file));
    trace.BeginStep();
    trace.EndStep(0);
    // The reader has the next frame ready and waits for the step that never
    // comes; also stop while a step holds the buffer in a second trace.
    trace.Stop();
    EXPECT_FALSE(trace.IsRunning());

    CTempDir dir;
    CDebugPositionTrace recording;
    ASSERT_TRUE(recording.StartDebugTrace(true, dir.Aliased("dbgpos.dat")));
    recording.BeginStep();
    recording.RecordEntityPosition(Rec(1, 1, 1, 1, 1, 1));
    recording.Stop();
    EXPECT_EQ(CTempDir::Read(dir.File("dbgpos.dat")).size(), 8u + 24u);
}
