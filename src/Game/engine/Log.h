#pragma once

#include "platform/PlatformLog.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>

// The program's one log: bare lines, no prefix or time stamp, flushed after
// every line so the file is complete up to the last line when the process dies.
// Until a file is set (and for the whole run with logging off) lines are dropped.
// There is no lock: lines from two threads can only interleave at line ends.
// The platform layer's lines (platform/PlatformLog.h) come here too.
class CLog
{
public:
    static constexpr int kMaxFormattedBytes = kMaxLogLineBytes;

    static CLog& GetInstance();

    // The stream is not owned: the log never closes it.
    void SetFile(FILE* file) { m_file = file; }
    FILE* GetFile() const { return m_file; }

    void Write(const std::string& line);

    // What a line written on this thread may do, asked before each one: the
    // script budget installs it, so that lines a running script causes are
    // bounded (the log knows nothing of scripts: tools link it without Lua).
    enum LineGate
    {
        LINE_WRITE,
        LINE_NOTICE_THEN_DROP,
        // The notice that the scripts' lines are dropped for good.
        LINE_LAST_NOTICE_THEN_DROP,
        LINE_DROP,
    };
    static constexpr const char* kLastScriptLinesNotice =
        "Log: the scripts have written all the log they may; the rest of their lines are dropped";
    using LineGateFunction = LineGate (*)(size_t bytes);
    void SetLineGate(LineGateFunction gate) { m_gate.store(gate, std::memory_order_relaxed); }
    // Formats into a 3072-byte buffer; longer output is cut at the buffer's end.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    CLog();

    FILE* m_file = nullptr;
    // Set by whichever thread makes the first script state.
    std::atomic<LineGateFunction> m_gate{nullptr};
};
