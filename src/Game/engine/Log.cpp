#include "engine/Log.h"

#include <cstdarg>

CLog::CLog()
{
    SetPlatformLogSink([](const std::string& line) { GetInstance().Write(line); });
}

CLog& CLog::GetInstance()
{
    static CLog* instance = new CLog();
    return *instance;
}

void CLog::Write(const std::string& line)
{
    FILE* file = m_file;
    if (!file)
        return;
    // A script that makes the game log without end (its errors, the API's
    // warnings, its own lines) would fill the disk at the speed of its loop.
    const LineGateFunction gate = m_gate.load(std::memory_order_relaxed);
    switch (gate ? gate(line.size() + 1) : LINE_WRITE)
    {
    case LINE_WRITE:
        break;
    case LINE_NOTICE_THEN_DROP:
    {
        static const char kNotice[] =
            "Log: the script wrote too much at once; the rest of its lines are dropped\n";
        fwrite(kNotice, 1, sizeof kNotice - 1, file);
        fflush(file);
        return;
    }
    case LINE_LAST_NOTICE_THEN_DROP:
        fputs(kLastScriptLinesNotice, file);
        fputc('\n', file);
        fflush(file);
        return;
    case LINE_DROP:
        return;
    }
    fwrite(line.data(), 1, line.size(), file);
    fputc('\n', file);
    fflush(file);
}

void CLog::Printf(const char* format, ...)
{
    if (!m_file)
        return;
    va_list args;
    va_start(args, format);
    const std::string line = FormatLogLine(format, args);
    va_end(args);
    Write(line);
}
