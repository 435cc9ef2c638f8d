/*
 * Redirects the process-wide log into a temporary file and reads it back.
 */
#include "support/LogCapture.h"

#include "engine/Log.h"

#include <stdexcept>

CLogCapture::CLogCapture() : m_path(m_dir.File("log.txt")), m_file(fopen(m_path.c_str(), "w"))
{
    if (!m_file)
        throw std::runtime_error("cannot open a log file in " + m_dir.Path());
    CLog::GetInstance().SetFile(m_file);
}

CLogCapture::~CLogCapture()
{
    // Detached before closing, so the log never holds a closed file.
    CLog::GetInstance().SetFile(nullptr);
    fclose(m_file);
}

std::string CLogCapture::Text() const
{
    return CTempDir::Read(m_path);
}

int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    // Advancing by one counts overlaps: "aa" stands twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}
