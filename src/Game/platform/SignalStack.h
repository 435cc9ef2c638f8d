#pragma once

#include <csignal>
#include <cstddef>

// The alternate stack the crash handler runs on, for the thread that makes
// one: a signal stack belongs to a thread, and a thread without one cannot
// run the handler when its own stack overflowed, so the report was lost. The
// program's thread gets its stack from InstallCrashHandler; CThread gives
// every thread it starts one of these for the thread's whole life.
//
// The constructor installs the stack for the calling thread; the destructor,
// on the same thread, puts back what was there before and frees it.
class CSignalStack
{
public:
    // Big enough for the handler, backtrace() and backtrace_symbols_fd()
    // after an overflow of the thread's own stack.
    static constexpr size_t kBytes = 256 * 1024;

    CSignalStack();
    ~CSignalStack();
    CSignalStack(const CSignalStack&) = delete;
    CSignalStack& operator=(const CSignalStack&) = delete;

    // False when the memory or the stack could not be had; the thread then
    // has what it had before.
    bool IsInstalled() const { return m_memory != nullptr; }

private:
    void* m_memory = nullptr;
    stack_t m_previous{};
};
