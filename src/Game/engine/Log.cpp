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
