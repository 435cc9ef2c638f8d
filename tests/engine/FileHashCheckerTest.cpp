#include "engine/FileHashChecker.h"

#include "engine/Hash.h"
#include "engine/PathAliases.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
int32_t HashOf(const std::string& text)
{
    return HashString(text.data(), static_cast<int>(text.size()));
}

// A reader whose table lists two files of a small data folder under the alias
// T, with the log captured.
class FileHashCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_data.Write("listed.xml", "<a/>");
        m_data.Write("other.lua", "return 1");
        m_checker.reset(new FileHashChecker({{"T:listed.xml", HashOf("<a/>")}, {"T:gone.xml", 0}}));
    }
    std::string LogText() const { return m_log.Text(); }

    CTempDir m_data;
    CAliasScope m_alias{"T", m_data.Path()};
    CLogCapture m_log;
    std::unique_ptr<FileHashChecker> m_checker;
};
} // namespace

TEST_F(FileHashCheckerTest, ReadsOnceAndServesTheCache)
{
    const FileHashChecker::FileRecord* first = m_checker->OpenFile("T:listed.xml");
    ASSERT_TRUE(first->data);
    EXPECT_STREQ(first->data.get(), "<a/>");
    EXPECT_EQ(first->length, 4);
    EXPECT_FALSE(first->mismatch);
    // Changing the file on disk shows that the second request is not a read.
    m_data.Write("listed.xml", "<changed/>");
    EXPECT_EQ(m_checker->OpenFile("T:listed.xml"), first);
    EXPECT_STREQ(first->data.get(), "<a/>");
    EXPECT_FALSE(m_checker->IsModified());
    EXPECT_EQ(LogText(), "");
}

TEST_F(FileHashCheckerTest, RecordsStayValidWhileMoreFilesAreOpened)
{
    const FileHashChecker::FileRecord* first = m_checker->OpenFile("T:listed.xml");
    const char* buffer = first->data.get();
    for (int i = 0; i < 200; ++i)
    {
        const std::string name = "f" + std::to_string(i) + ".txt";
        m_data.Write(name, name);
        ASSERT_TRUE(m_checker->OpenFile("T:" + name)->data);
    }
    EXPECT_EQ(first->data.get(), buffer);
    EXPECT_EQ(first->length, 4);
    EXPECT_STREQ(first->data.get(), "<a/>");
}

TEST_F(FileHashCheckerTest, ChangedListedFileIsUsedButFlaggedForGood)
{
    m_data.Write("listed.xml", "<b/>");
    const FileHashChecker::FileRecord* record = m_checker->OpenFile("T:listed.xml");
    ASSERT_TRUE(record->data);
    EXPECT_STREQ(record->data.get(), "<b/>");
    EXPECT_TRUE(record->mismatch);
    EXPECT_TRUE(m_checker->IsModified());
    m_checker->OpenFile("T:listed.xml");
    EXPECT_EQ(LogText(), "****************** FileHashChecker::Hash mismatch: T:listed.xml\n");

    m_checker->ClearCache();
    EXPECT_TRUE(m_checker->IsModified());
    // After clearing, the file is read again (and mismatches again).
    m_data.Write("listed.xml", "<a/>");
    EXPECT_FALSE(m_checker->OpenFile("T:listed.xml")->mismatch);
    EXPECT_TRUE(m_checker->IsModified());
}

TEST_F(FileHashCheckerTest, MissingFiles)
{
    struct Case
    {
        const char* name;
        bool setsFlag;
    } cases[] = {
        {"T:new_level.lua", false}, // not listed: no flag
        {"T:gone.xml", true},       // listed and missing: flag
    };
    for (const Case& c : cases)
    {
        FileHashChecker checker({{"T:gone.xml", 0}});
        const FileHashChecker::FileRecord* record = checker.OpenFile(c.name);
        EXPECT_FALSE(record->data) << c.name;
        EXPECT_EQ(record->length, 0) << c.name;
        EXPECT_EQ(checker.IsModified(), c.setsFlag) << c.name;
    }
    EXPECT_EQ(LogText(), "****************** FileHashChecker::OpenFile failed: T:new_level.lua\n"
                         "****************** FileHashChecker::OpenFile failed: T:gone.xml\n");
    // Nothing is cached for a failure: once the file exists it is read.
    m_data.Write("new_level.lua", "x");
    FileHashChecker checker({});
    EXPECT_FALSE(checker.OpenFile("T:new_level.lua")->data == nullptr);
}

TEST_F(FileHashCheckerTest, UnlistedAndOddFiles)
{
    EXPECT_FALSE(m_checker->OpenFile("T:other.lua")->mismatch);
    // A folder opens on Linux but is no data file.
    EXPECT_FALSE(m_checker->OpenFile("T:")->data);
    // Names are exact: another spelling is another, unlisted file.
    EXPECT_FALSE(m_checker->OpenFile("T:LISTED.xml")->data);
    EXPECT_FALSE(m_checker->IsModified());
}

TEST_F(FileHashCheckerTest, EmptyAndBinaryFilesHashWhole)
{
    m_data.Write("empty.xml", "");
    const std::string bytes("a\0\xc8", 3);
    m_data.Write("bytes.bin", bytes);
    FileHashChecker checker({{"T:empty.xml", 0}, {"T:bytes.bin", (97 * 31 + 0) * 31 - 56}});
    const FileHashChecker::FileRecord* empty = checker.OpenFile("T:empty.xml");
    ASSERT_TRUE(empty->data);
    EXPECT_EQ(empty->data[0], 0);
    EXPECT_EQ(empty->hash, 0);
    const FileHashChecker::FileRecord* binary = checker.OpenFile("T:bytes.bin");
    EXPECT_EQ(binary->length, 3);
    EXPECT_FALSE(binary->mismatch);
    EXPECT_FALSE(checker.IsModified());
}

// The built-in table comes from the data we ship: every file it lists must
// load from the assembled game folder without a mismatch. The check uses a
// reader of its own: the shared one may hold files that other tests of the
// same process read under another DATA folder.
TEST(FileHashCheckerShippedData, TableMatchesTheGameFolder)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    std::map<std::string, int32_t> table;
    FileHashChecker::InitHashTable(table);
    FileHashChecker checker(table);
    ASSERT_GT(checker.GetExpectedHashes().count("DATA:preload.xml"), 0u);
    for (const auto& entry : checker.GetExpectedHashes())
    {
        const FileHashChecker::FileRecord* record = checker.OpenFile(entry.first);
        EXPECT_TRUE(record->data) << entry.first;
        EXPECT_FALSE(record->mismatch) << entry.first;
    }
    EXPECT_FALSE(checker.IsModified());
}
