#include "platform/AtomicFile.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace fs = boost::filesystem;

// Every file left in the folder; a leaked temporary file shows up here.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicFileTest : public ::testing::Test
{
protected:
    std::string LogText() const { return m_log.Text(); }

    CTempDir m_dir;
    CLogCapture m_log;
};
} // namespace

TEST_F(AtomicFileTest, ReplacesTheTargetAndLeavesNoTemporaryFile)
{
    const std::string target = m_dir.Write("pref.xml", "old contents");
    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(CTempDir::Read(target), "new");
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"pref.xml"});
    EXPECT_EQ(LogText(), "");
}

TEST_F(AtomicFileTest, TargetIsUntouchedUntilCommit)
{
    const std::string target = m_dir.Write("pref.xml", "old contents");
    CAtomicFile out;
    ASSERT_TRUE(out.Open(target));
    fputs("half of the new", out.GetFile());
    fflush(out.GetFile());
    // A crash now leaves the old file whole beside the temporary one.
    EXPECT_EQ(CTempDir::Read(target), "old contents");
    fputs(" contents", out.GetFile());
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(CTempDir::Read(target), "half of the new contents");
}

TEST_F(AtomicFileTest, DroppedWriterRemovesItsTemporaryFile)
{
    const std::string target = m_dir.Write("pref.xml", "old");
    {
        CAtomicFile out;
        ASSERT_TRUE(out.Open(target));
        fputs("never committed", out.GetFile());
    }
    EXPECT_EQ(CTempDir::Read(target), "old");
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"pref.xml"});
}

TEST_F(AtomicFileTest, MissingFolderIsReportedAndLogged)
{
    EXPECT_FALSE(WriteFileAtomically(m_dir.File("no/such/folder/pref.xml"), "x"));
    EXPECT_NE(LogText().find("no/such/folder/pref.xml"), std::string::npos);
}

TEST_F(AtomicFileTest, FailedRenameKeepsTheTargetAndCleansUp)
{
    // A non-empty folder where the file should go: the rename must fail.
    const std::string target = m_dir.File("pref.xml");
    fs::create_directory(target);
    m_dir.Write("pref.xml/keep", "k");
    EXPECT_FALSE(WriteFileAtomically(target, "x"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"pref.xml"});
    EXPECT_NE(LogText().find("cannot replace"), std::string::npos);
}

TEST_F(AtomicFileTest, WriteErrorIsReportedNotCommitted)
{
    // /dev/full accepts the open but fails every flush, as a full disk does;
    // the write goes through a temporary file, so point the stream there.
    CAtomicFile out;
    const std::string target = m_dir.Write("pref.xml", "old");
    ASSERT_TRUE(out.Open(target));
    ASSERT_NE(freopen("/dev/full", "wb", out.GetFile()), nullptr);
    fputs("lost", out.GetFile());
    EXPECT_FALSE(out.Commit());
    EXPECT_EQ(CTempDir::Read(target), "old");
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"pref.xml"});
    EXPECT_NE(LogText().find("writing"), std::string::npos);
}

// Under a file size limit (ulimit -f) the save ended the game with SIGXFSZ
// half-way; now the write fails as on a full disk and the old file stays.
TEST_F(AtomicFileTest, AWritePastTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    const std::string target = m_dir.Write("profile1.xml", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // As a fresh process has it, whatever an earlier test set up.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = WriteFileAtomically(target, std::string(64 * 1024, 'x'));
        _exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write was reported done";
    EXPECT_EQ(CTempDir::Read(target), "old");
    EXPECT_EQ(FilesIn(m_dir.Path()), std::vector<std::string>{"profile1.xml"});
}

TEST_F(AtomicFileTest, NewFileIsReadableByOthers)
{
    const std::string target = m_dir.File("replay.dat");
    ASSERT_TRUE(WriteFileAtomically(target, ""));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
    EXPECT_EQ(CTempDir::Read(target), "");
}

// A write killed before its rename leaves its temporary file behind; the next
// write of that file removes it, and leaves alone what is not such a leftover:
// a live writer's file, other files' temporaries, look-alike names.
TEST_F(AtomicFileTest, NextWriteRemovesTemporariesOfKilledWriters)
{
    const std::string target = m_dir.Write("pref.xml", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CAtomicFile out;
        if (out.Open(target))
            fputs("half", out.GetFile());
        fflush(out.GetFile());
        raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(FilesIn(m_dir.Path()).size(), 2u) << "the killed writer left no temporary file";

    m_dir.Write("pref.xml.tmp-Ab12Cd", "from an older build");
    m_dir.Write("pref.xml.tmp-1-Ab12Cd", "init never exits: a live writer");
    m_dir.Write("pref.xml.tmp-notes", "not ours");
    m_dir.Write("other.xml.tmp-Ab12Cd", "another file's");
    CAtomicFile live;
    ASSERT_TRUE(live.Open(target));

    ASSERT_TRUE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(CTempDir::Read(target), "new");
    std::vector<std::string> left = FilesIn(m_dir.Path());
    ASSERT_EQ(left.size(), 5u);
    EXPECT_EQ(left[0], "other.xml.tmp-Ab12Cd");
    EXPECT_EQ(left[1], "pref.xml");
    EXPECT_EQ(left[2], "pref.xml.tmp-1-Ab12Cd");
    EXPECT_EQ(left[3].rfind("pref.xml.tmp-" + std::to_string(getpid()) + "-", 0), 0u) << left[3];
    EXPECT_EQ(left[4], "pref.xml.tmp-notes");
    EXPECT_NE(LogText().find("left by an interrupted write"), std::string::npos);
}
