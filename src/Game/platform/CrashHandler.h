#pragma once

#include <csignal>

// Installs CrashFilter for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT. It
// runs on an alternate stack (so a stack overflow is reported too: the calling
// thread's is installed here, and every thread CThread starts has its own,
// platform/SignalStack.h).
//
// Call it first in main, after $XDG_DATA_HOME/$HOME are final: the folder is
// worked out here, because the handler itself may only use async-signal-safe
// calls and allocates nothing.
void InstallCrashHandler();

// The installed handler: WriteCrashDump, then the signal is raised again so
// the process still dies of it (exit status, core dump) once the player has
// closed the box.
void CrashFilter(int signal, siginfo_t* info, void* context);

// Writes a text report with a backtrace as "CrashReport%015d.dmp" (the number
// is the time in seconds) into the user folder, or into "./crash_logs/" when
// the user folder cannot take it (that folder is never created), then shows
// the player the box (SetCrashBoxProgram) and waits until it is closed. Every
// failure is silent: no report when neither file can be made, and the box
// shows in every case. info may be null (no faulting address is known then).
void WriteCrashDump(int signal, const siginfo_t* info);

// The program version the report names (copied, cut to 63 characters).
void SetCrashReportVersion(const char* versionText);

// After the report, the handler starts this program (a bare clone and exec:
// no fork handlers and no allocator lock, so a crash inside the allocator
// cannot hang it) with the single argument kCrashBoxArgument and waits for
// it: the game passes its own binary, which then only shows the "Bad
// Game!" box (ShowCrashBox), since drawing a box inside the crashed process
// is not safe. Without a program (the default) only standard error is told.
// Call after InstallCrashHandler; the path is copied.
void SetCrashBoxProgram(const char* path);
constexpr const char* kCrashBoxArgument = "--crash-box";
// True when argv asks for the crash box mode above.
bool IsCrashBoxRun(int argc, const char* const* argv);
// Shows the "Bad Game!" box, naming the address players write to for help,
// and returns when the player has closed it.
void ShowCrashBox(const char* supportAddress);

// The report's file name for a crash at the given time in seconds: the low 32
// bits as a signed decimal, zero-padded to 15 characters.
// Writes at most 64 bytes including the terminator; returns the length.
int FormatCrashReportName(long long secondsSinceEpoch, char* out);
