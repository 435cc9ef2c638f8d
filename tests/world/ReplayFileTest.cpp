/*
 * Pins the replay format from both sides: the exact bytes the writer makes of a header and of
 * frames, and what the reader restores from them or answers when they are cut or wrong. The small
 * builders make input records and raw byte strings, and kAllKinds and kAllKindsFrame hold the same
 * four records as values and as bytes. Bytes reach the reader through a memory stream or through a
 * file under a temporary USER alias. Where there is a header it has to be read before the first
 * frame, since the reader goes on from where it stands.
 */
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/replay/ReplayReader.h"
#include "world/replay/ReplayWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>

namespace
{
// Takes ints so that values above 0x7F, such as 0xFE, can be listed without a narrowing error;
// each is cut to one char. Zero bytes are kept, because the string grows by push_back and is not
// built from a C string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

// The record's time is left alone: a frame stores one time for all its records, and the reader
// gives it back to each.
InputRecord Button(int32_t button, uint8_t pressed, int16_t x, int16_t y)
{
    InputRecord r;
    r.kind = IK_MOUSE_BUTTON;
    r.code = button;
    r.pressed = pressed;
    r.x = x;
    r.y = y;
    return r;
}

InputRecord Move(int16_t x, int16_t y)
{
    InputRecord r;
    r.kind = IK_MOUSE_MOVE;
    r.x = x;
    r.y = y;
    return r;
}

InputRecord Wheel(int16_t x, int16_t y)
{
    // Starts from a move so that x and y hold values the writer has to leave out: Wheel(-1, 2)
    // becomes a lone kind byte.
    InputRecord r = Move(x, y);
    r.kind = IK_MOUSE_WHEEL;
    return r;
}

InputRecord Key(int32_t code, uint16_t modifiers, uint8_t pressed)
{
    InputRecord r;
    r.kind = IK_KEY;
    r.code = code;
    r.modifiers = modifiers;
    r.pressed = pressed;
    return r;
}

// A reader over bytes held in memory; they must outlive the reader.
void AttachBytes(CReplayReader& reader, const std::string& bytes)
{
    // The stream reads the string's own buffer, hence the rule on its lifetime. Mode "rb" does not
    // write through the pointer, which is what permits the const_cast.
    FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    reader.Attach(file);
}

// The four kinds, with negative and extreme values: 10 + 10 + 5 + 8 + 1 + 1 bytes.
const std::deque<InputRecord> kAllKinds = {Button(3, 1, -2, 0x1234), Move(640, -1),
                                           Key(0x40000050, 0x0141, 0), Wheel(-1, 2)};
// Numbers stand low byte first: 10000 is 0x2710 and so reads 10 27 00 00, and -2 reads FE FF.
// Time, check word and a two-byte record count make up the ten head bytes, each record begins with
// its kind, and 0x0A closes the frame after 35 bytes in all.
const std::string kAllKindsFrame =
    Bytes({0x10, 0x27, 0x00, 0x00, /* time 10000 */ 0x00, 0x00, 0x00, 0x00, /* check word */ 0x04, 0x00,
           // button 3, pressed, x -2, y 0x1234
           0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0xFE, 0xFF, 0x34, 0x12,
           // move 640, -1
           0x01, 0x80, 0x02, 0xFF, 0xFF,
           // key 0x40000050, modifiers 0x0141, released
           0x02, 0x50, 0x00, 0x00, 0x40, 0x41, 0x01, 0x00,
           // wheel: the kind byte alone
           0x03, 0x0A});
} // namespace

// Compares the encoder with bytes written by hand, so a format change shows here even if writer
// and reader change together and still agree.
TEST(ReplayFile, FramesHaveTheirByteLayout)
{
    EXPECT_EQ(CReplayWriter::EncodeFrame(10000, 0, kAllKinds), kAllKindsFrame);
    // A step without input is 11 bytes.
    EXPECT_EQ(CReplayWriter::EncodeFrame(0x01020304, 7, {}),
              Bytes({0x04, 0x03, 0x02, 0x01, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0A}));
}

TEST(ReplayFile, ReaderRestoresEveryFieldWithTheFramesTime)
{
    const std::string bytes = kAllKindsFrame + CReplayWriter::EncodeFrame(10016, 5, {});
    CReplayReader reader;
    AttachBytes(reader, bytes);
    std::deque<InputRecord> queue;
    uint32_t time = 0;
    // Starts at 1 so that the 0 expected below can only have come from the frame.
    uint32_t check = 1;
    ASSERT_EQ(reader.ReadFrame(queue, time, check), RRR_FRAME);
    EXPECT_EQ(time, 10000u);
    EXPECT_EQ(check, 0u);
    ASSERT_EQ(queue.size(), kAllKinds.size());
    for (size_t i = 0; i < queue.size(); ++i)
    {
        SCOPED_TRACE(i);
        const InputRecord& want = kAllKinds[i];
        const InputRecord& got = queue[i];
        EXPECT_EQ(got.time, 10000u);
        EXPECT_EQ(got.kind, want.kind);
        // A frame stores just part of each kind, so only the stored fields are compared; moves and
        // wheels carry neither code nor pressed flag.
        if (want.kind == IK_MOUSE_BUTTON || want.kind == IK_KEY)
        {
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.pressed, want.pressed);
        }
        if (want.kind == IK_KEY)
            EXPECT_EQ(got.modifiers, want.modifiers);
        else if (want.kind == IK_MOUSE_WHEEL)
        {
            // Not stored: a replayed wheel turns no notches.
            EXPECT_EQ(got.x, 0);
            EXPECT_EQ(got.y, 0);
        }
        else
        {
            // Buttons and moves get here; a key stores no position.
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
        }
    }
    ASSERT_EQ(reader.ReadFrame(queue, time, check), RRR_FRAME);
    EXPECT_EQ(time, 10016u);
    EXPECT_EQ(check, 5u);
    // The second frame had no records and the reader adds to the queue without clearing it, so the
    // first frame's four are still there.
    EXPECT_EQ(queue.size(), kAllKinds.size());
    EXPECT_EQ(reader.ReadFrame(queue, time, check), RRR_END);
}

TEST(ReplayFile, DamagedFramesStopWithTheirOwnResultAndQueueNothing)
{
    // The cuts fall at known places of the 35-byte frame: 9 is one short of the head, 15 leaves
    // five of the button's ten bytes, and size minus 1 drops the closing 0x0A. A count of 2
    // followed by a single move runs out at the second record's kind. No bytes at all is a normal
    // end, not a cut.
    const struct
    {
        const char* name;
        std::string bytes;
        ReplayReadResult expected;
    } cases[] = {
        {"empty file", "", RRR_END},
        {"cut in the frame head", kAllKindsFrame.substr(0, 9), RRR_TRUNCATED},
        {"cut in a record", kAllKindsFrame.substr(0, 15), RRR_TRUNCATED},
        {"cut before the end byte", kAllKindsFrame.substr(0, kAllKindsFrame.size() - 1), RRR_TRUNCATED},
        {"count larger than the records", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x00, 0x01, 1, 0, 2, 0}),
         RRR_TRUNCATED},
        {"unknown kind", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x04, 1, 0, 2, 0, 0x0A}), RRR_BAD_KIND},
        {"wrong end byte", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x0B}), RRR_BAD_END},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CLogCapture log;
        CReplayReader reader;
        AttachBytes(reader, c.bytes);
        std::deque<InputRecord> queue;
        uint32_t time = 0;
        uint32_t check = 0;
        EXPECT_EQ(reader.ReadFrame(queue, time, check), c.expected);
        // Records read before the damage must not get through either: the case cut before the end
        // byte holds four whole records and still queues none.
        EXPECT_TRUE(queue.empty());
        EXPECT_STRNE(CReplayReader::GetStopNotice(c.expected), "");
    }
    EXPECT_STREQ(CReplayReader::GetStopNotice(RRR_END), "REPLAY COMPLETE");
    EXPECT_STRNE(CReplayReader::GetStopNotice(RRR_TRUNCATED), CReplayReader::GetStopNotice(RRR_END));
}

TEST(ReplayFile, WriterAndReaderAgreeOnAWholeFile)
{
    CTempDir dir;
    CAliasScope user("USER", dir.Path());
    CParamMap params;
    params.SetParam("LevelFile", "DATA:levels/test.lua");
    params.SetParam("LevelSeed", "305419896");
    CRandomGenerator seed;
    // 0x12345678 is 305419896, the text given for LevelSeed above. The header holds it twice, as
    // text among the pairs and as four bytes after them.
    seed.Seed(0x12345678);
    // Read while the writer is still open, as a crash would leave it.
    CReplayWriter writer;
    ASSERT_TRUE(writer.Open("USER:replay.dat", params, seed));
    writer.WriteFrame(0, 0, {});
    writer.WriteFrame(16, 0, kAllKinds);
    // Nothing has closed the writer yet, so each frame must have reached the file by the time
    // WriteFrame returns.
    const std::string file = CTempDir::Read(dir.File("replay.dat"));
    // Header: 2 pairs, keys in byte order, the seed and the end byte.
    const std::string header = Bytes({2, 0, 0, 0}) + std::string("LevelFile\0DATA:levels/test.lua\0", 31) +
                               std::string("LevelSeed\0"
                                           "305419896\0",
                                           20) +
                               Bytes({0x0A}) + Bytes({0x78, 0x56, 0x34, 0x12, 0x0A});
    // The lengths 31 and 20 in the header are spelled out because the strings contain zero bytes:
    // 10 + 21 and 10 + 10 with each closing zero. LevelSeed is split into two literals, as "\0"
    // directly before 305 would be read as the octal escape \030.
    EXPECT_EQ(file,
              header + CReplayWriter::EncodeFrame(0, 0, {}) + CReplayWriter::EncodeFrame(16, 0, kAllKinds));

    CReplayReader reader;
    ASSERT_TRUE(reader.Open("USER:replay.dat"));
    CParamMap loaded;
    // Must be gone after ReadHeader, which replaces the map's content rather than adding to it.
    loaded.SetParam("Stale", "1");
    CRandomGenerator reseeded;
    ASSERT_TRUE(reader.ReadHeader(loaded, reseeded));
    EXPECT_EQ(reseeded.GetSeed(), 0x12345678u);
    EXPECT_FALSE(loaded.HasParam("Stale"));
    EXPECT_EQ(loaded.GetParam("LevelFile"), "DATA:levels/test.lua");
    std::deque<InputRecord> queue;
    uint32_t time = 0;
    uint32_t check = 0;
    EXPECT_EQ(reader.ReadFrame(queue, time, check), RRR_FRAME);
    EXPECT_EQ(reader.ReadFrame(queue, time, check), RRR_FRAME);
    EXPECT_EQ(time, 16u);
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(reader.ReadFrame(queue, time, check), RRR_END);
}

TEST(ReplayFile, AFrameThatCannotBeWrittenKeepsTheStepsBeforeIt)
{
    CTempDir dir;
    CAliasScope user("USER", dir.Path());
    CRandomGenerator seed;
    seed.Seed(3);
    CReplayWriter writer;
    ASSERT_TRUE(writer.Open("USER:replay.dat", CParamMap(), seed));
    writer.WriteFrame(0, 0, {});
    writer.WriteFrame(16, 0, kAllKinds);
    const std::string before = CTempDir::Read(dir.File("replay.dat"));

    // One more record than a frame's count can hold.
    CLogCapture log;
    // The count has two bytes and so ends at 65535; this is 65536 records.
    const std::deque<InputRecord> flood(0x10000, Move(1, 2));
    writer.WriteFrame(32, 0, flood);
    writer.WriteFrame(48, 0, {});
    writer.Close();
    EXPECT_TRUE(log.Contains("recording stops"));
    // Neither the refused frame nor the small one at time 48 leaves a byte: once stopped, the
    // writer stays stopped.
    EXPECT_EQ(CTempDir::Read(dir.File("replay.dat")), before);
}

TEST(ReplayFile, HeaderMayNotChooseAScriptOutsideTheData)
{
    // Accepted paths begin with exactly "DATA:" and do not climb out through "..". Another alias,
    // an absolute path and the alias in lower case are refused.
    const struct
    {
        const char* key;
        const char* path;
        bool accepted;
    } cases[] = {
        {"LevelFile", "DATA:levels/test.lua", true},
        {"DifficultyScript", "DATA:difficulty/normal.lua", true},
        {"LevelFile", "USER:evil.lua", false},
        {"LevelFile", "/tmp/evil.lua", false},
        {"DifficultyScript", "DATA:../../home/evil.lua", false},
        {"LevelFile", "data:levels/test.lua", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        CParamMap params;
        params.SetParam(c.key, c.path);
        CRandomGenerator seed;
        seed.Seed(9);
        std::string bytes;
        {
            // The writer records whatever path it is given, so the rule tested here is the
            // reader's. The bytes are copied out before the folder and its alias go at the end of
            // the block.
            CTempDir dir;
            CAliasScope user("USER", dir.Path());
            CReplayWriter writer;
            ASSERT_TRUE(writer.Open("USER:r.dat", params, seed));
            writer.Close();
            bytes = CTempDir::Read(dir.File("r.dat"));
        }
        CLogCapture log;
        CReplayReader reader;
        AttachBytes(reader, bytes);
        CParamMap loaded;
        CRandomGenerator reseeded;
        EXPECT_EQ(reader.ReadHeader(loaded, reseeded), c.accepted);
        // A refused path must not be left in the map for a caller to pick up.
        EXPECT_EQ(loaded.GetParam(c.key), c.accepted ? c.path : "");
    }
}

TEST(ReplayFile, ShortHeaderIsRefused)
{
    // The three cuts are no bytes at all, one announced pair whose key has no value after it, and
    // a seed with two of its four bytes.
    const std::string cuts[] = {"", Bytes({1, 0, 0, 0, 'A', 0}), Bytes({0, 0, 0, 0, 0x0A, 0x01, 0x02})};
    for (const std::string& bytes : cuts)
    {
        CLogCapture log;
        CReplayReader reader;
        AttachBytes(reader, bytes);
        CParamMap loaded;
        CRandomGenerator seed;
        seed.Seed(77);
        EXPECT_FALSE(reader.ReadHeader(loaded, seed));
        // The generator is seeded only from a complete header, so a refusal leaves it at 77.
        EXPECT_EQ(seed.GetSeed(), 77u);
    }
}
