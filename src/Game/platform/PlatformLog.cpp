/*
 * Hands log lines to one sink function held in an atomic pointer, so setting the sink and logging
 * need no lock. PlatformLogf builds its line with FormatLogLine first.
 */
#include "platform/PlatformLog.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<PlatformLogSink> g_sink{nullptr};
} // namespace

void SetPlatformLogSink(PlatformLogSink sink)
{
    g_sink.store(sink);
}

void PlatformLog(const std::string& line)
{
    if (const PlatformLogSink sink = g_sink.load())
        sink(line);
}

void PlatformLogf(const char* format, ...)
{
    // Loaded once, so the pointer tested is the one called; without a sink the formatting is
    // skipped.
    const PlatformLogSink sink = g_sink.load();
    if (!sink)
        return;
    va_list args;
    va_start(args, format);
    const std::string line = FormatLogLine(format, args);
    va_end(args);
    sink(line);
}

std::string FormatLogLine(const char* format, va_list args)
{
    char buffer[kMaxLogLineBytes];
    // vsnprintf never writes past the buffer and always terminates it.
    vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}
