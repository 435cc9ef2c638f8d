/*
 * Logs how long each start-up phase took to reach, until the last one is reported. Mark and Finish
 * share WriteMark, which first tries to write the main-entry line; two atomic flags let any thread
 * call them while that line and the closing one each go out once until Reset.
 */
#include "engine/StartupTimeline.h"

#include "engine/Log.h"
#include "platform/ProcessClock.h"

#include <atomic>
#include <string>

namespace
{
std::atomic<bool> g_finished{false};
// Written once on the main thread before any other thread exists.
double g_mainEnteredMs = -1.0;
double g_mainEnteredCpuMs = 0.0;
// The main-entry line goes out with the first mark that reaches a log file.
std::atomic<bool> g_mainEntryWritten{false};

void WriteMainEntry()
{
    CLog& log = CLog::GetInstance();
    // The exchange stands last so that the flag is taken only when the line can really be written;
    // a mark made before the log has a file leaves it to a later one.
    if (g_mainEnteredMs < 0.0 || !log.GetFile() || g_mainEntryWritten.exchange(true))
        return;
    log.Printf(
        "Start-up: main entered at %.0f ms (process start, dynamic linking, static set-up; CPU %.0f ms)",
        g_mainEnteredMs, g_mainEnteredCpuMs);
}

void WriteMark(const char* phase, bool last)
{
    WriteMainEntry();
    const double elapsed = GetProcessElapsedMs();
    const std::string thread = GetCurrentThreadName();
    const char* name = thread.empty() ? "thread" : thread.c_str();
    if (last)
        CLog::GetInstance().Printf("Start-up: %s at %.0f ms (%s CPU %.0f ms, all threads %.0f ms)", phase,
                                   elapsed, name, GetThreadCpuMs(), GetProcessCpuMs());
    else
        CLog::GetInstance().Printf("Start-up: %s at %.0f ms (%s CPU %.0f ms)", phase, elapsed, name,
                                   GetThreadCpuMs());
}
} // namespace

namespace StartupTimeline
{
void NoteMainEntered()
{
    g_mainEnteredMs = GetProcessElapsedMs();
    g_mainEnteredCpuMs = GetProcessCpuMs();
}

void Mark(const char* phase)
{
    if (!g_finished.load(std::memory_order_acquire))
        WriteMark(phase, false);
}

void Finish(const char* phase)
{
    // Of several threads finishing at once, the exchange lets just the first through.
    if (g_finished.exchange(true, std::memory_order_acq_rel))
        return;
    WriteMark(phase, true);
}

bool IsFinished()
{
    return g_finished.load(std::memory_order_acquire);
}

void Reset()
{
    // The noted main-entry times are kept, so that line can be written again after a reset.
    g_finished.store(false, std::memory_order_release);
    g_mainEntryWritten.store(false, std::memory_order_release);
}
} // namespace StartupTimeline
