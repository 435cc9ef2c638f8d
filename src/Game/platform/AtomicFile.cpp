#include "platform/AtomicFile.h"

#include "platform/PlatformLog.h"

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <csignal>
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

const char* const kTempInfix = ".tmp-";

bool AllDigits(const std::string& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A temporary file of ours is "<target>.tmp-<pid>-XXXXXX" (older builds wrote
// "<target>.tmp-XXXXXX"). One whose writer is gone was left by a kill or a
// crash in mid-write and will never be renamed: nothing else would remove it.
// A live writer's file (another thread, another running copy) is left alone.
bool IsStaleTemporary(const std::string& suffix)
{
    const size_t dash = suffix.find('-');
    if (dash == std::string::npos)
        return suffix.size() == 6;
    const std::string pidText = suffix.substr(0, dash);
    if (!AllDigits(pidText) || pidText.size() > 9 || suffix.size() - dash - 1 != 6)
        return false;
    const pid_t pid = static_cast<pid_t>(std::stol(pidText));
    if (pid <= 0 || pid == getpid())
        return false;
    return kill(pid, 0) != 0 && errno == ESRCH;
}

void OnFileSizeLimit(int) {}

// Past the file size limit (ulimit -f) the system sends SIGXFSZ, whose
// default action ends the process in the middle of the write: the save would
// take the game down with it. Caught, the write fails with EFBIG instead and
// the commit reports it. A handler rather than ignoring the signal, so that
// the programs the game starts get the default back. A handler someone else
// installed is left alone.
void CatchFileSizeLimit()
{
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnFileSizeLimit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

void RemoveStaleTemporaries(const boost::filesystem::path& target)
{
    const boost::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = target.filename().string() + kTempInfix;
    boost::system::error_code error;
    for (boost::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
            !IsStaleTemporary(name.substr(prefix.size())))
            continue;
        if (unlink(it->path().c_str()) == 0)
            PlatformLogf("CAtomicFile: removed %s, left by an interrupted write", it->path().c_str());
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
        PlatformLogf("CAtomicFile: cannot write to an empty file name '%s'", target.c_str());
        return false;
    }
    CatchFileSizeLimit();
    RemoveStaleTemporaries(target);
    std::string pattern = target.string() + kTempInfix + std::to_string(getpid()) + "-XXXXXX";
    const int fd = mkstemp(&pattern[0]);
    if (fd < 0)
    {
        PlatformLogf("CAtomicFile: cannot create a temporary file beside %s: %s", target.c_str(),
                     strerror(errno));
        return false;
    }
    struct stat existing;
    fchmod(fd, stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : kNewFileMode);
    m_file = fdopen(fd, "wb");
    if (!m_file)
    {
        PlatformLogf("CAtomicFile: cannot open a stream on %s: %s", pattern.c_str(), strerror(errno));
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
        PlatformLogf("CAtomicFile: commit of %s without an open file", m_target.c_str());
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
        PlatformLogf("CAtomicFile: writing %s failed: %s", m_target.c_str(), strerror(savedErrno));
        unlink(m_tempPath.c_str());
        m_tempPath.clear();
        return false;
    }
    if (rename(m_tempPath.c_str(), m_target.c_str()) != 0)
    {
        PlatformLogf("CAtomicFile: cannot replace %s: %s", m_target.c_str(), strerror(errno));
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
        PlatformLogf("CAtomicFile: writing %s failed: %s", target.c_str(), strerror(errno));
        return false;
    }
    return out.Commit();
}
