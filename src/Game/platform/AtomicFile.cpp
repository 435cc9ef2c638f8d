#include "platform/AtomicFile.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// New files get the mode fopen would give them under the usual umask; a
// replaced file keeps its own.
constexpr mode_t kNewFileMode = 0644;

void SyncFolder(const boost::filesystem::path& folder)
{
    // Makes the rename itself durable; a file system that cannot sync a
    // folder still renamed atomically, so a failure here is not an error.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        fsync(fd);
        close(fd);
    }
}
} // namespace

CAtomicFile::~CAtomicFile()
{
    Abandon();
}

bool CAtomicFile::Open(const boost::filesystem::path& target)
{
    Abandon();
    if (target.empty() || target.filename_is_dot() || target.filename_is_dot_dot())
    {
        CLog::GetInstance().Printf("CAtomicFile: cannot write to an empty file name '%s'", target.c_str());
        return false;
    }
    std::string pattern = target.string() + ".tmp-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
    {
        CLog::GetInstance().Printf("CAtomicFile: cannot create a temporary file beside %s: %s",
                                   target.c_str(), strerror(errno));
        return false;
    }
    struct stat existing;
    fchmod(fd, stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : kNewFileMode);
    m_file = fdopen(fd, "wb");
    if (!m_file)
    {
        CLog::GetInstance().Printf("CAtomicFile: cannot open a stream on %s: %s", pattern.c_str(),
                                   strerror(errno));
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    m_target = target;
    m_tempPath = pattern;
    return true;
}

bool CAtomicFile::Commit()
{
    if (!m_file)
    {
        CLog::GetInstance().Printf("CAtomicFile: commit of %s without an open file", m_target.c_str());
        return false;
    }
    FILE* file = m_file;
    m_file = nullptr;
    // ferror catches any earlier fprintf/fwrite that failed (a full disk).
    bool ok = !ferror(file) && fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int savedErrno = errno;
    if (fclose(file) != 0)
        ok = false;
    if (!ok)
    {
        CLog::GetInstance().Printf("CAtomicFile: writing %s failed: %s", m_target.c_str(),
                                   strerror(savedErrno));
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    if (rename(m_tempPath.c_str(), m_target.c_str()) != 0)
    {
        CLog::GetInstance().Printf("CAtomicFile: cannot replace %s: %s", m_target.c_str(), strerror(errno));
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    m_tempPath.clear();
    SyncFolder(m_target.parent_path());
    return true;
}

void CAtomicFile::Abandon()
{
    if (m_file)
    {
        fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty())
    {
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool WriteFileAtomically(const boost::filesystem::path& target, const std::string& bytes)
{
    CAtomicFile out;
    if (!out.Open(target))
        return false;
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), out.GetFile()) != bytes.size())
    {
        CLog::GetInstance().Printf("CAtomicFile: writing %s failed: %s", target.c_str(), strerror(errno));
        return false;
    }
    return out.Commit();
}
