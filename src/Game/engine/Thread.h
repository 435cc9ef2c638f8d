#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct SDL_Thread;

// One named worker thread through SDL. A thread that cannot be started is
// reported at once (one log line) and is never waited for: Join on it returns
// straight away, so nobody blocks on work that never began. Each thread runs
// with an alternate signal stack of its own, on which the crash handler can
// report an overflow of the thread's stack.
class CThread
{
public:
    CThread() = default;
    // Joins a thread that is still running.
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Runs work on a new thread called name ("LOADREC", "LOADWORLD", ...).
    // stackBytes 0 takes the system's default. False, with the log line
    // "Failed to start thread %s: %s", when the thread could not be created
    // or this object already runs one.
    bool Start(const std::string& name, std::function<void()> work, size_t stackBytes = 0);
    bool IsStarted() const { return m_thread != nullptr; }
    // The running thread's SDL handle, null when none runs; this object
    // still owns it and waits for it.
    SDL_Thread* GetHandle() const { return m_thread; }
    // Waits for the work to finish; returns at once when nothing was started.
    void Join();

private:
    SDL_Thread* m_thread = nullptr;
};
