/*
 * Works out the per-user folders from the environment, creates the save folder level by level, and
 * tests whether a folder takes new files. Nothing is cached, so a changed variable shows at the
 * next call. An empty path means the base is unknown.
 */
#include "platform/UserFolders.h"

#include "platform/PlatformLog.h"

#include <boost/filesystem/operations.hpp>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
bool IsAbsoluteSetting(const char* value)
{
    return value && value[0] == '/';
}

bool EnsureFolder(const boost::filesystem::path& folder, bool withParents)
{
    boost::system::error_code error;
    if (withParents)
        boost::filesystem::create_directories(folder, error);
    else
        boost::filesystem::create_directory(folder, error);
    // Judged by what is there afterwards, not by the error code, so a folder that already existed
    // passes.
    if (boost::filesystem::is_directory(folder))
        return true;
    PlatformLogf("Cannot create the folder %s: %s", folder.c_str(), error.message().c_str());
    return false;
}
} // namespace

boost::filesystem::path GetLocalAppDataFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (IsAbsoluteSetting(dataHome))
        return boost::filesystem::path(dataHome);
    // A relative XDG_DATA_HOME such as "data" also ends up here; HOME "/home/u" then gives
    // "/home/u/.local/share".
    const char* home = std::getenv("HOME");
    if (IsAbsoluteSetting(home))
        return boost::filesystem::path(home) / ".local" / "share";
    return boost::filesystem::path();
}

boost::filesystem::path GetSaveFolder()
{
    const boost::filesystem::path base = GetLocalAppDataFolder();
    // Joining onto an empty base would give a relative path, under the working directory.
    if (base.empty())
        return base;
    return base / kMakerFolderName / kTitleFolderName;
}

bool CreateSaveFolderOnDisk()
{
    const boost::filesystem::path base = GetLocalAppDataFolder();
    if (base.empty())
    {
        PlatformLog("Cannot find the user folder: neither XDG_DATA_HOME nor HOME is set");
        return false;
    }
    const boost::filesystem::path maker = base / kMakerFolderName;
    return EnsureFolder(base, true) && EnsureFolder(maker, false) &&
           EnsureFolder(maker / kTitleFolderName, false);
}

bool CanWriteFolder(const boost::filesystem::path& folder)
{
    if (folder.empty())
        return false;
    // A directory's permission bits say nothing to root or on a read-only
    // mount: only making a file tells.
    std::string probe = (folder / ".write-probe-XXXXXX").string();
    // mkstemp overwrites the six X's in place, so probe then holds the name that unlink needs.
    const int fd = mkstemp(&probe[0]);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}
