#include "engine/Log.h"

#include <cstdarg>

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
    char buffer[kMaxFormattedBytes];
    va_list args;
    va_start(args, format);
    // vsnprintf never writes past the buffer and always terminates it.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Write(buffer);
}
