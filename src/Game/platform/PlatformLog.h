#pragma once

#include <cstdarg>
#include <string>

// The platform layer lies below the engine and its log, so it writes its lines
// here, and the log (engine/Log.h) installs itself as the sink when it is
// created. Without a sink the lines are dropped, as the log drops every line
// until it has a file. Safe from any thread; the sink is set once, at start-up.
using PlatformLogSink = void (*)(const std::string& line);
void SetPlatformLogSink(PlatformLogSink sink);

void PlatformLog(const std::string& line);
void PlatformLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One formatted log line, for this layer and the engine's log alike: longer
// output is cut at kMaxLogLineBytes - 1 characters.
constexpr int kMaxLogLineBytes = 3072;
std::string FormatLogLine(const char* format, va_list args);
