#include "platform/ProcessClock.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace
{
double ClockMs(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0.0;
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// The process start on the boot clock, from field 22 of /proc/self/stat; a
// negative value when it cannot be read.
double ReadProcessStartBootMs()
{
    FILE* file = std::fopen("/proc/self/stat", "r");
    if (!file)
        return -1.0;
    char line[1024];
    const size_t length = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    line[length] = '\0';
    // The command name in field 2 may hold spaces and brackets: the fields
    // after it start behind its last closing bracket.
    const char* rest = std::strrchr(line, ')');
    if (!rest)
        return -1.0;
    unsigned long long startTicks = 0;
    // Fields 3 to 21 are skipped; field 22 is the start time.
    const int read = std::sscanf(rest + 1,
                                 " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d "
                                 "%*d %llu",
                                 &startTicks);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (read != 1 || ticksPerSecond <= 0)
        return -1.0;
    return static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

struct ProcessStart
{
    // Which clock the start was taken on: the boot clock when the kernel's
    // record could be read, else the monotonic clock at the first call.
    clockid_t clock = CLOCK_BOOTTIME;
    double startMs = 0.0;

    ProcessStart()
    {
        startMs = ReadProcessStartBootMs();
        if (startMs < 0.0)
        {
            clock = CLOCK_MONOTONIC;
            startMs = ClockMs(clock);
        }
    }
};
} // namespace

double GetProcessElapsedMs()
{
    static const ProcessStart start;
    const double elapsed = ClockMs(start.clock) - start.startMs;
    return elapsed > 0.0 ? elapsed : 0.0;
}

double GetThreadCpuMs()
{
    return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

double GetProcessCpuMs()
{
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

std::string GetCurrentThreadName()
{
    // The system keeps at most 15 characters and the terminator.
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof(name)) != 0)
        return std::string();
    return name;
}
