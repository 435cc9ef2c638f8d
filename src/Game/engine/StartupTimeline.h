#pragma once

// Where start-up time goes: from launch to the first screen the player can
// use, each phase writes one log line when it ends,
//
//   Start-up: window and GL context at 212 ms (krelvane CPU 95 ms)
//
// with the milliseconds since the process started (dynamic linking included)
// and the CPU time the thread that reached the phase has used so far, so a
// loaded machine's waiting can be told from our own work. The first line
// after the log has a file also tells when main was entered. Finish's line
// adds the CPU of all threads; marks after it write
// nothing, so screens entered again later do not add to the log.
//
// Any thread may mark (the loader thread marks its own phases); lines go
// through the log, which keeps a line whole.
namespace StartupTimeline
{
// At the top of main: remembers when main was entered.
void NoteMainEntered();
// One line for the phase that has just ended; nothing once finished.
void Mark(const char* phase);
// The last phase: its line with the CPU of all threads; nothing when
// already finished.
void Finish(const char* phase);
bool IsFinished();
// For tests: open again, as at launch.
void Reset();
} // namespace StartupTimeline
