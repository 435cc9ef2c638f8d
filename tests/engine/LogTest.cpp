/*
 * Checks that the process-wide log writes a text plus one newline and flushes it at once. The
 * fixture opens a new file and hands it to the log before the test body runs. The body then reads
 * that file by path while it is still open, so a late flush would show up as missing text.
 */
#include "engine/Log.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Points the process-wide log at a file for one test and detaches it after.
class LogToFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.File("log.txt");
        m_file = fopen(m_path.c_str(), "w");
        ASSERT_NE(m_file, nullptr);
        CLog::GetInstance().SetFile(m_file);
    }
    void TearDown() override
    {
        // Detach before closing: the log outlives the test and would otherwise keep a pointer to a
        // closed file.
        CLog::GetInstance().SetFile(nullptr);
        fclose(m_file);
    }
    // Read without closing: every line must already be flushed.
    std::string Content() const { return CTempDir::Read(m_path); }

    CTempDir m_dir;
    std::string m_path;
    FILE* m_file = nullptr;
};
} // namespace

TEST_F(LogToFile, WritesBareLinesFlushedAtOnce)
{
    CLog::GetInstance().Write("System RAM: 8192");
    EXPECT_EQ(Content(), "System RAM: 8192\n");
    CLog::GetInstance().Write("two\nlines");
    EXPECT_EQ(Content(), "System RAM: 8192\ntwo\nlines\n");
}

TEST_F(LogToFile, PrintfFormats)
{
    CLog::GetInstance().Printf("Level Seed: %s (%d)", "0000002a", 42);
    EXPECT_EQ(Content(), "Level Seed: 0000002a (42)\n");
}

TEST_F(LogToFile, PrintfCutsLongTextAtTheBufferWithoutOverflow)
{
    const std::string longText(10000, 'x');
    CLog::GetInstance().Printf("%s", longText.c_str());
    CLog::GetInstance().Write("next");
    // One byte of the buffer goes to the terminator, so kMaxFormattedBytes - 1 characters survive.
    // The newline comes after the cut text and is not lost with it.
    const std::string expected = std::string(CLog::kMaxFormattedBytes - 1, 'x') + "\nnext\n";
    EXPECT_EQ(Content(), expected);
}

TEST(Log, WithoutFileDropsLines)
{
    CLog::GetInstance().SetFile(nullptr);
    CLog::GetInstance().Write("dropped");
    CLog::GetInstance().Printf("dropped %d", 1);
    EXPECT_EQ(CLog::GetInstance().GetFile(), nullptr);
}

TEST(Log, IsOneInstance) { EXPECT_EQ(&CLog::GetInstance(), &CLog::GetInstance()); }
