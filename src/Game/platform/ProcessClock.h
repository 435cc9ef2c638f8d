#pragma once

#include <string>

// Clocks of the running process, for the start-up timeline (engine/StartupTimeline.h).
// Safe from any thread.

// Milliseconds since the kernel started this process, dynamic linking and
// static set-up included. The kernel keeps the start in scheduler ticks
// (10 ms here), so the figure may be up to one tick short. Where the start
// cannot be read it counts from this function's first call.
double GetProcessElapsedMs();
// CPU time (user and system) the calling thread has used so far, in milliseconds.
double GetThreadCpuMs();
// CPU time every thread of the process has used so far, in milliseconds.
double GetProcessCpuMs();
// The calling thread's name as the system knows it ("krelvane", "LOADREC");
// empty when it cannot be read.
std::string GetCurrentThreadName();
