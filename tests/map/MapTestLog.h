#pragma once

#include "engine/Log.h"
#include "support/TempDir.h"

#include <cstdio>
#include <string>

// Sends the log to a file of its own for the life of the object, so a test
// can read what was written.
class CCapturedLog
{
public:
    CCapturedLog() : m_file(std::fopen(m_dir.File("log.txt").c_str(), "w"))
    {
        CLog::GetInstance().SetFile(m_file);
    }
    ~CCapturedLog()
    {
        CLog::GetInstance().SetFile(nullptr);
        if (m_file)
            std::fclose(m_file);
    }
    std::string Text() const
    {
        std::fflush(m_file);
        return CTempDir::Read(m_dir.File("log.txt"));
    }
    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    CTempDir m_dir;
    FILE* m_file;
};
