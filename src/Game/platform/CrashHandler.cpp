#include "platform/CrashHandler.h"

#include "platform/MessageBox.h"
#include "platform/SignalStack.h"
#include "platform/UserFolders.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const int kMaxFrames = 64;
const size_t kPathBytes = 4096;

char g_userFolder[kPathBytes];
char g_boxProgram[kPathBytes];
char g_boxArgument[32];
const size_t kShortTextBytes = 64;
char g_versionText[kShortTextBytes];
static_assert(sizeof("--crash-box") <= sizeof(g_boxArgument), "the box argument must fit");
// The program thread's; every thread CThread starts has its own.
char g_altStack[CSignalStack::kBytes];

// A tiny append-only string in a fixed buffer: all the handler may use.
struct SafeText
{
    char text[kPathBytes + 128];
    size_t length = 0;

    void Add(const char* s)
    {
        while (*s && length + 1 < sizeof text)
            text[length++] = *s++;
        text[length] = 0;
    }
    void AddUnsigned(uint64_t value, int base = 10)
    {
        char digits[24];
        int count = 0;
        do
        {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value);
        char reversed[25];
        for (int i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        reversed[count] = 0;
        Add(reversed);
    }
};

void WriteAll(int fd, const char* text, size_t length)
{
    while (length)
    {
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= written;
    }
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGILL:
        return "SIGILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    }
    return "unknown signal";
}

// Fills the handler's own copy, cut to fit: the handler cannot read strings
// whose owner may be gone or half-changed when it runs.
void CopyShortText(const char* text, char (&out)[kShortTextBytes])
{
    const size_t length = text ? strnlen(text, kShortTextBytes - 1) : 0;
    memcpy(out, text ? text : "", length);
    out[length] = 0;
}

int OpenReport(const char* folder, const char* name)
{
    SafeText path;
    path.Add(folder);
    path.Add("/");
    path.Add(name);
    return open(path.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
}

const char* CrashText()
{
    return "Oh no! Something went terribly wrong and Krelvane has crashed.  Please contact ";
}

// A new process for the box program, made without fork(). In a process with
// threads glibc's fork() first takes every lock of the allocator (and runs
// the fork handlers), and a crash inside malloc or free holds one of them:
// the handler would wait for ever and the game never end. The bare clone
// system call copies the process and takes no lock; the child only opens,
// duplicates and execs, none of which allocates.
pid_t SpawnWithoutForkHandlers()
{
    return static_cast<pid_t>(
        syscall(SYS_clone, static_cast<unsigned long>(SIGCHLD), nullptr, nullptr, nullptr, 0UL));
}

// Starts the box program and waits until the player has closed its box.
// Without a display the box's words reach our standard error.
void ShowBoxFromNewProcess()
{
    if (!g_boxProgram[0])
        return;
    const pid_t child = SpawnWithoutForkHandlers();
    if (child == 0)
    {
        char* const argv[] = {g_boxProgram, g_boxArgument, nullptr};
        execv(g_boxProgram, argv);
        _exit(127);
    }
    if (child < 0)
        return;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
}

} // namespace

int FormatCrashReportName(long long secondsSinceEpoch, char* out)
{
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(secondsSinceEpoch)));
    const int kWidth = 15;
    SafeText digits;
    digits.AddUnsigned(low < 0 ? -static_cast<int64_t>(low) : low);
    SafeText name;
    name.Add("CrashReport");
    int padding = kWidth - static_cast<int>(digits.length);
    if (low < 0)
    {
        name.Add("-");
        --padding;
    }
    for (; padding > 0; --padding)
        name.Add("0");
    name.Add(digits.text);
    name.Add(".dmp");
    memcpy(out, name.text, name.length + 1);
    return static_cast<int>(name.length);
}

void WriteCrashDump(int signal, const siginfo_t* info)
{
    char name[64];
    FormatCrashReportName(static_cast<long long>(time(nullptr)), name);

    int fd = g_userFolder[0] ? OpenReport(g_userFolder, name) : -1;
    if (fd < 0)
        fd = OpenReport("./crash_logs", name);
    if (fd >= 0)
    {
        SafeText head;
        head.Add("Krelvane crash report\nVersion: ");
        head.Add(g_versionText);
        head.Add("\nSignal: ");
        head.AddUnsigned(static_cast<unsigned>(signal));
        head.Add(" (");
        head.Add(SignalName(signal));
        head.Add(")\nAddress: 0x");
        head.AddUnsigned(reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr), 16);
        head.Add("\nBacktrace:\n");
        WriteAll(fd, head.text, head.length);
        void* frames[kMaxFrames];
        const int count = backtrace(frames, kMaxFrames);
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    ShowBoxFromNewProcess();
}

void CrashFilter(int signal, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    WriteCrashDump(signal, info);
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: the re-raised signal ends
    // the process once this handler returns.
    raise(signal);
}

void SetCrashReportVersion(const char* versionText)
{
    CopyShortText(versionText, g_versionText);
}

void InstallCrashHandler()
{
    const std::string folder = GetSaveFolder().string();
    if (folder.size() < kPathBytes - 64)
        memcpy(g_userFolder, folder.c_str(), folder.size() + 1);
    else
        g_userFolder[0] = 0;

    // The first backtrace() loads the unwinder, which allocates: do it now,
    // not inside the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t altStack;
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof g_altStack;
    altStack.ss_flags = 0;
    sigaltstack(&altStack, nullptr);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = CrashFilter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

void SetCrashBoxProgram(const char* path)
{
    const size_t length = path ? strlen(path) : 0;
    if (length >= kPathBytes)
    {
        g_boxProgram[0] = 0;
        return;
    }
    memcpy(g_boxProgram, path ? path : "", length + 1);
    memcpy(g_boxArgument, kCrashBoxArgument, strlen(kCrashBoxArgument) + 1);
}

bool IsCrashBoxRun(int argc, const char* const* argv)
{
    return argc == 2 && strcmp(argv[1], kCrashBoxArgument) == 0;
}

void ShowCrashBox(const char* supportAddress)
{
    ShowMessageBox(MB_ERROR, "Bad Game!", std::string(CrashText()) + supportAddress + " to get help.");
}
