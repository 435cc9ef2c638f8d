/*
 * Checks the text dump, the running hash and the bounded history of the shared FrameHashRecorder.
 * A test opens a frame, adds sections and values, closes it, then reads the result through
 * GetHistory, FormatFrame or a dump file. Dumps land in a temporary folder set as the USER alias.
 */
#include "engine/Hash.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"
#include "world/replay/FrameHashRecorder.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <cstring>

namespace
{
class FrameHashRecorderTest : public ::testing::Test
{
protected:
    // The recorder is a singleton, so frames would leak from one test into the next without a
    // Reset on either side.
    FrameHashRecorderTest() : m_user("USER", m_dir.Path()) { m_recorder.Reset(); }
    ~FrameHashRecorderTest() override { m_recorder.Reset(); }

    FrameHashRecorder& m_recorder = FrameHashRecorder::GetInstance();
    // Must stay declared before m_user, whose initialiser takes this folder's path.
    CTempDir m_dir;
    CAliasScope m_user;
};
} // namespace

TEST_F(FrameHashRecorderTest, DumpIndentsSectionsAndCarriesTheRunningHash)
{
    m_recorder.BeginFrame(42);
    m_recorder.AddSection("Units");
    m_recorder.AddUInt32("count", 5);
    m_recorder.AddSection("Alien");
    m_recorder.AddVect2f("pos", vect2f(1.5f, -2.0f));
    m_recorder.EndFrame();

    // The hash starts at 0 and folds values only: neither the frame id 42 nor the name "count"
    // enters it, and a section line just repeats the hash so far.
    const uint32_t afterCount = Crc32UpdateWord(0, 5);
    uint32_t x = 0;
    uint32_t y = 0;
    const float fx = 1.5f;
    const float fy = -2.0f;
    // Floats are hashed by their bit pattern, x before y.
    std::memcpy(&x, &fx, 4);
    std::memcpy(&y, &fy, 4);
    const uint32_t afterPos = Crc32UpdateWord(Crc32UpdateWord(afterCount, x), y);
    char expected[512];
    snprintf(expected, sizeof expected,
             "FrameID = 42\r\n"
             "Section = Units\t(0x00000000)\r\n"
             "{\r\n"
             "\tcount = 5\t(0x%08x)\r\n"
             "\tSection = Alien\t(0x%08x)\r\n"
             "\t{\r\n"
             "\t\tpos = vect2f(1.500000,-2.000000)\t(0x%08x)\r\n"
             "}\r\n"
             "}\r\n"
             "FrameHash = 0x%08x\r\n",
             afterCount, afterCount, afterPos, afterPos);

    m_recorder.DumpLastFrame("ServerState.txt");
    EXPECT_EQ(CTempDir::Read(m_dir.File("ServerState.txt")), expected);
}

TEST_F(FrameHashRecorderTest, SignedAndUnsignedFoldEqualBitsAlike)
{
    m_recorder.BeginFrame(1);
    m_recorder.AddUInt32("u", 0xFFFFFFFEu);
    m_recorder.AddFloat("f", 0.25f);
    m_recorder.EndFrame();
    m_recorder.BeginFrame(2);
    // In 32 bits -2 is 0xFFFFFFFE, the word folded in frame 1. Equal hashes also show that frame
    // ids and value names stay out.
    m_recorder.AddInt32("i", -2);
    m_recorder.AddFloat("f", 0.25f);
    m_recorder.EndFrame();
    const auto& history = m_recorder.GetHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->hash, history[1]->hash);
    EXPECT_NE(history[0]->hash, 0u);
    const std::string text = FrameHashRecorder::FormatFrame(*history[1]);
    EXPECT_NE(text.find("i = -2\t"), std::string::npos);
    EXPECT_NE(text.find("f = 0.250000\t"), std::string::npos);
}

TEST_F(FrameHashRecorderTest, HistoryKeepsTheNewest2000AndIgnoresValuesOutsideAFrame)
{
    // Ids 0 to 2000 make 2001 frames, one over the limit, so id 0 drops out and id 1 becomes the
    // oldest.
    for (uint32_t id = 0; id < 2001; ++id)
    {
        m_recorder.BeginFrame(id);
        m_recorder.EndFrame();
    }
    ASSERT_EQ(m_recorder.GetHistory().size(), FrameHashRecorder::kMaxHistory);
    EXPECT_EQ(m_recorder.GetHistory().front()->id, 1u);

    // Between frames nothing is recorded.
    m_recorder.AddUInt32("lost", 1);
    m_recorder.AddSection("lost");
    EXPECT_EQ(m_recorder.GetCurrentFrame(), nullptr);
    EXPECT_TRUE(m_recorder.GetHistory().back()->entries.empty());

    // A frame id that is not in the history writes nothing.
    m_recorder.DumpFrame(0, "ClientState.txt");
    EXPECT_FALSE(boost::filesystem::exists(m_dir.File("ClientState.txt")));
}

TEST_F(FrameHashRecorderTest, EmptyHistoryDumpsNoFile)
{
    m_recorder.DumpLastFrame("ClientState.txt");
    EXPECT_FALSE(boost::filesystem::exists(m_dir.File("ClientState.txt")));
}
