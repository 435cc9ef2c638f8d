#pragma once

#include "support/TempDir.h"

#include <cstdio>
#include <string>

// How often part stands in text (overlapping places counted).
int CountOccurrences(const std::string& text, const std::string& part);

// Points the process-wide log at a temporary file for the object's life, so a
// test can check which lines a failure wrote; detaches it afterwards.
class CLogCapture
{
public:
    CLogCapture();
    ~CLogCapture();
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    // Everything written so far (every line is flushed at once).
    std::string Text() const;
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
    // How often the part stands in the log (one line a failure shows as one).
    int Count(const std::string& part) const { return CountOccurrences(Text(), part); }

private:
    CTempDir m_dir;
    std::string m_path;
    FILE* m_file = nullptr;
};
