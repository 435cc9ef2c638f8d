#include "platform/CrashHandler.h"

#include "engine/Thread.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
enum CrashKind
{
    CRASH_NULL_WRITE,
    CRASH_ABORT,
    CRASH_RAISE_FPE,
    CRASH_STACK_OVERFLOW,
    CRASH_STACK_OVERFLOW_ON_A_THREAD,
    CRASH_HOLDING_THE_ALLOCATOR_LOCK,
};

__attribute__((noinline)) int Recurse(volatile int depth)
{
    // Never true: only keeps the compiler from calling the recursion endless.
    if (depth < 0)
        return 0;
    volatile char ballast[1024];
    ballast[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + ballast[0];
}

void CrashHoldingTheAllocatorLock();

// Out of line and uninstrumented by UBSan: the null write must reach the
// handler as the SIGSEGV it is, not be reported (and aborted on) by the
// sanitizer first, nor folded into a trap by the optimiser at the call site.
__attribute__((noinline, no_sanitize("undefined"))) void Crash(CrashKind kind)
{
    switch (kind)
    {
    case CRASH_NULL_WRITE:
        *static_cast<volatile int*>(nullptr) = 1;
        break;
    case CRASH_ABORT:
        abort();
    case CRASH_RAISE_FPE:
        raise(SIGFPE);
        break;
    case CRASH_STACK_OVERFLOW:
        Recurse(0);
        break;
    case CRASH_STACK_OVERFLOW_ON_A_THREAD:
    {
        // As a worker of the game's would: the signal stack the handler was
        // installed with belongs to this thread only.
        CThread worker;
        worker.Start("WORKER", [] { Crash(CRASH_STACK_OVERFLOW); });
        worker.Join();
        break;
    }
    case CRASH_HOLDING_THE_ALLOCATOR_LOCK:
        CrashHoldingTheAllocatorLock();
        break;
    }
}

ssize_t CrashingWrite(void*, const char*, size_t)
{
    Crash(CRASH_NULL_WRITE);
    return -1;
}

// glibc's malloc_stats() prints to stderr while it holds the allocator's
// lock; a stream whose first write crashes makes it crash there, as a heap
// corruption found inside malloc would. A second thread makes the process one
// with threads, where fork() takes that lock first.
void CrashHoldingTheAllocatorLock()
{
    std::thread([] { pause(); }).detach();
    cookie_io_functions_t io{nullptr, CrashingWrite, nullptr, nullptr};
    FILE* crashing = fopencookie(nullptr, "w", io);
    setvbuf(crashing, nullptr, _IONBF, 0);
    stderr = crashing;
    malloc_stats();
}

struct ChildResult
{
    int signal = 0;
    bool hung = false;
    std::string stderrText;
};

// Longer than any crash report takes, even under a sanitizer on a busy
// machine; a child still alive then is stuck.
constexpr int kChildPatienceMs = 60000;

// What the game passes in at start-up.
const char* const kTestVersion = "9.08.7";

// A stand-in for the game's box mode: it notes how it was started and says
// on standard error what a box without a display says there.
std::string WriteBoxProgram(CTempDir& dir, const std::string& beforeNote = "")
{
    const std::string box = dir.Write("box.sh", "#!/bin/sh\n" + beforeNote +
                                                    "echo \"$@\" > \"$0.args\"\necho 'Bad Game!: box' >&2\n");
    chmod(box.c_str(), 0700);
    return box;
}

// Runs a child that installs the handler with the given data folder and
// working directory, then crashes; returns how it died.
ChildResult CrashChild(CrashKind kind, const std::string& dataHome, const std::string& workDir,
                       const std::string& stderrPath, const std::string& boxProgram = "")
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        if (chdir(workDir.c_str()) != 0)
            _exit(90);
        const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        InstallCrashHandler();
        SetCrashReportVersion(kTestVersion);
        if (!boxProgram.empty())
            SetCrashBoxProgram(boxProgram.c_str());
        Crash(kind);
        _exit(91); // not reached when the crash works
    }
    ChildResult result;
    int status = 0;
    int waitedMs = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (waitedMs >= kChildPatienceMs)
        {
            result.hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(10000);
        waitedMs += 10;
    }
    if (!result.hung && WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    result.stderrText = CTempDir::Read(stderrPath);
    return result;
}

std::vector<std::string> ReportsIn(const std::string& folder)
{
    std::vector<std::string> names;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator it(folder, error), end; !error && it != end; ++it)
        names.push_back(it->path().filename().string());
    return names;
}
} // namespace

TEST(CrashReportName, LowThirtyTwoBitsOfTheTimeZeroPaddedToFifteen)
{
    const struct
    {
        long long seconds;
        const char* name;
    } cases[] = {
        {1418390000LL, "CrashReport000001418390000.dmp"},
        {0LL, "CrashReport000000000000000.dmp"},
        {0x100000005LL, "CrashReport000000000000005.dmp"}, // high bits dropped
        {0x80000000LL, "CrashReport-00002147483648.dmp"},  // past 2038 the low word is negative
    };
    for (const auto& c : cases)
    {
        char name[64];
        EXPECT_EQ(FormatCrashReportName(c.seconds, name), static_cast<int>(strlen(c.name)));
        EXPECT_STREQ(name, c.name);
    }
}

TEST(CrashHandler, WritesOneReportWithABacktraceThenDiesOfTheSameSignal)
{
    const struct
    {
        CrashKind kind;
        int signal;
        const char* name;
    } cases[] = {
        {CRASH_NULL_WRITE, SIGSEGV, "SIGSEGV"},
        {CRASH_ABORT, SIGABRT, "SIGABRT"},
        {CRASH_RAISE_FPE, SIGFPE, "SIGFPE"},
        {CRASH_STACK_OVERFLOW, SIGSEGV, "SIGSEGV"},
        {CRASH_STACK_OVERFLOW_ON_A_THREAD, SIGSEGV, "SIGSEGV"},
    };
    for (const auto& c : cases)
    {
        CTempDir dir;
        const std::string userFolder = dir.Path() + "/data/Ostrelwick/Krelvane";
        boost::filesystem::create_directories(userFolder);
        const ChildResult result =
            CrashChild(c.kind, dir.Path() + "/data", dir.Path(), dir.File("stderr.txt"));
        EXPECT_EQ(result.signal, c.signal) << c.name;

        const std::vector<std::string> reports = ReportsIn(userFolder);
        ASSERT_EQ(reports.size(), 1u) << c.name;
        EXPECT_TRUE(std::regex_match(reports[0], std::regex("CrashReport[0-9]{15}\\.dmp"))) << reports[0];
        const std::string report = CTempDir::Read(userFolder + "/" + reports[0]);
        EXPECT_NE(report.find(std::string("(") + c.name + ")"), std::string::npos) << report;
        EXPECT_NE(report.find("Backtrace:\n"), std::string::npos);
        EXPECT_NE(report.find("Version: 9.08.7\n"), std::string::npos) << report;
        // Frames are resolved against our own binary.
        EXPECT_NE(report.find("test_platform("), std::string::npos) << report;
        // The player is told by the box alone, and this run has none.
        EXPECT_EQ(result.stderrText.find("Bad Game!"), std::string::npos) << result.stderrText;
    }
}

TEST(CrashHandler, FallsBackToCrashLogsUnderTheWorkingDirectoryOnlyWhenItExists)
{
    for (bool crashLogsExists : {true, false})
    {
        CTempDir dir;
        // The user folder does not exist, so the report cannot go there.
        if (crashLogsExists)
            boost::filesystem::create_directory(dir.File("crash_logs"));
        const std::string box = WriteBoxProgram(dir);
        const ChildResult result =
            CrashChild(CRASH_NULL_WRITE, dir.Path() + "/missing", dir.Path(), dir.File("stderr.txt"), box);
        EXPECT_EQ(result.signal, SIGSEGV);
        EXPECT_EQ(ReportsIn(dir.File("crash_logs")).size(), crashLogsExists ? 1u : 0u);
        EXPECT_FALSE(boost::filesystem::exists(dir.Path() + "/missing"));
        // The box shows either way.
        EXPECT_EQ(CTempDir::Read(box + ".args"), std::string(kCrashBoxArgument) + "\n");
    }
}

// The box is drawn by a fresh process, not inside the crashed one: the
// handler starts the box program with the box argument, waits for it, and
// still dies of the signal. What the box says without a display reaches the
// console, and nothing else does.
TEST(CrashHandler, StartsTheBoxProgramAndWaitsForIt)
{
    CTempDir dir;
    boost::filesystem::create_directories(dir.Path() + "/data/Ostrelwick/Krelvane");
    const std::string box = WriteBoxProgram(dir, "sleep 0.2\n");
    const ChildResult result =
        CrashChild(CRASH_ABORT, dir.Path() + "/data", dir.Path(), dir.File("stderr.txt"), box);
    EXPECT_EQ(result.signal, SIGABRT);
    // Written before the handler re-raised: it waited for the box to close.
    EXPECT_EQ(CTempDir::Read(box + ".args"), std::string(kCrashBoxArgument) + "\n");
    EXPECT_NE(result.stderrText.find("Bad Game!: box\n"), std::string::npos) << result.stderrText;
    EXPECT_EQ(result.stderrText.find("Oh no!"), std::string::npos) << result.stderrText;
}

// A report can be written without a crash: with no signal information the
// address is unknown, and the box shows as after a crash.
TEST(CrashHandler, ADumpWithoutSignalInformationStillWritesItsReportAndShowsTheBox)
{
    CTempDir dir;
    const std::string userFolder = dir.Path() + "/data/Ostrelwick/Krelvane";
    boost::filesystem::create_directories(userFolder);
    const std::string box = WriteBoxProgram(dir);
    const pid_t pid = fork();
    if (pid == 0)
    {
        setenv("XDG_DATA_HOME", (dir.Path() + "/data").c_str(), 1);
        InstallCrashHandler();
        SetCrashBoxProgram(box.c_str());
        const int err = open(dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        WriteCrashDump(SIGSEGV, nullptr);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::vector<std::string> reports = ReportsIn(userFolder);
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = CTempDir::Read(userFolder + "/" + reports[0]);
    EXPECT_NE(report.find("Signal: 11 (SIGSEGV)\nAddress: 0x0\n"), std::string::npos) << report;
    EXPECT_EQ(CTempDir::Read(box + ".args"), std::string(kCrashBoxArgument) + "\n");
}

// The handler once started the box with fork(), which in a process with
// threads first takes the allocator's locks: a crash inside the allocator
// hung the game for good instead of ending it.
TEST(CrashHandler, ACrashInsideTheAllocatorStillEndsWithItsReportAndBox)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the one whose lock this holds";
#endif
    CTempDir dir;
    const std::string userFolder = dir.Path() + "/data/Ostrelwick/Krelvane";
    boost::filesystem::create_directories(userFolder);
    const std::string box = WriteBoxProgram(dir);
    const ChildResult result = CrashChild(CRASH_HOLDING_THE_ALLOCATOR_LOCK, dir.Path() + "/data", dir.Path(),
                                          dir.File("stderr.txt"), box);
    ASSERT_FALSE(result.hung);
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_EQ(ReportsIn(userFolder).size(), 1u);
    EXPECT_EQ(CTempDir::Read(box + ".args"), std::string(kCrashBoxArgument) + "\n");
}

TEST(CrashHandler, OnlyTheLoneBoxArgumentAsksForTheBox)
{
    const char* box[] = {"krelvane", kCrashBoxArgument};
    const char* more[] = {"krelvane", kCrashBoxArgument, "-log"};
    const char* other[] = {"krelvane", "-crash-box"};
    EXPECT_TRUE(IsCrashBoxRun(2, box));
    EXPECT_FALSE(IsCrashBoxRun(3, more));
    EXPECT_FALSE(IsCrashBoxRun(2, other));
    EXPECT_FALSE(IsCrashBoxRun(1, box));
}
