/*
 * Stores cloud files as plain files in one flat folder, each under its own name. The calls that
 * take a name check it first and then build the path from it, and they fail or answer 0 when no
 * folder is set. Listing reads the folder anew on each call and keeps nothing between calls, so
 * counts and indexes describe the folder at that moment.
 */
#include "platform/SteamRemoteStorage.h"

#include "platform/PlatformLog.h"
#include "platform/AtomicFile.h"
#include "platform/SteamClient.h"

#include <algorithm>
#include <boost/filesystem.hpp>
#include <cstdio>

namespace fs = boost::filesystem;

namespace
{
// The atomic-file helper's temporary files are not cloud files.
const char* const kTemporaryInfix = ".tmp-";
} // namespace

bool CSteamRemoteStorage::IsAcceptableName(const std::string& name)
{
    // Both kinds of slash and the dot names are refused so that a name stays a single entry inside
    // the folder. An embedded null character is refused because it would cut the path short at
    // c_str().
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool CSteamRemoteStorage::FileWrite(const std::string& name, const void* data, int32_t length)
{
    if (!IsAcceptableName(name) || length < 0)
    {
        PlatformLogf("Steam stand-in: refused to write the cloud file \"%s\"", name.c_str());
        return false;
    }
    if (m_folder.empty())
    {
        PlatformLogf("Steam stand-in: no cloud folder, %s not written", name.c_str());
        return false;
    }
    if (m_failWrites)
    {
        PlatformLogf("Steam stand-in: writing the cloud file %s failed (forced)", name.c_str());
        return false;
    }
    boost::system::error_code error;
    // The folder is made on the first write; one that already exists is not an error.
    fs::create_directories(m_folder, error);
    if (error)
    {
        PlatformLogf("Steam stand-in: cannot create the cloud folder %s: %s", m_folder.c_str(),
                     error.message().c_str());
        return false;
    }
    return WriteFileAtomically(PathOf(name), std::string(static_cast<const char*>(data), length));
}

int32_t CSteamRemoteStorage::FileRead(const std::string& name, void* buffer, int32_t length) const
{
    if (!IsAcceptableName(name) || m_folder.empty() || length <= 0)
        return 0;
    FILE* file = fopen(PathOf(name).c_str(), "rb");
    if (!file)
        return 0;
    // Reads at most length bytes, so a longer file is cut to the buffer; ask GetFileSize first. A
    // result of 0 can mean an empty, missing or unreadable file.
    const size_t read = fread(buffer, 1, static_cast<size_t>(length), file);
    fclose(file);
    return static_cast<int32_t>(read);
}

bool CSteamRemoteStorage::FileDelete(const std::string& name)
{
    if (!IsAcceptableName(name) || m_folder.empty())
        return false;
    boost::system::error_code error;
    // remove returns false without an error when the file is not there, so that case fails without
    // a log line.
    const bool removed = fs::remove(PathOf(name), error);
    if (error)
        PlatformLogf("Steam stand-in: cannot delete the cloud file %s: %s", name.c_str(),
                     error.message().c_str());
    return removed && !error;
}

bool CSteamRemoteStorage::FileExists(const std::string& name) const
{
    if (!IsAcceptableName(name) || m_folder.empty())
        return false;
    boost::system::error_code error;
    return fs::is_regular_file(PathOf(name), error);
}

int64_t CSteamRemoteStorage::GetFileSize(const std::string& name) const
{
    // 0 stands for a missing file as well as an empty one; FileExists tells them apart.
    if (!FileExists(name))
        return 0;
    boost::system::error_code error;
    const uintmax_t size = fs::file_size(PathOf(name), error);
    return error ? 0 : static_cast<int64_t>(size);
}

std::vector<std::pair<std::string, int64_t>> CSteamRemoteStorage::ListFiles() const
{
    std::vector<std::pair<std::string, int64_t>> files;
    if (m_folder.empty())
        return files;
    boost::system::error_code error;
    // A folder that cannot be opened sets error at once and gives an empty list. An error midway
    // ends the loop and keeps what was found so far.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error))
    {
        // A separate error code, so trouble with one entry does not end the whole listing.
        boost::system::error_code statError;
        if (!fs::is_regular_file(it->status(statError)))
            continue;
        const std::string name = it->path().filename().string();
        if (name.find(kTemporaryInfix) != std::string::npos)
            continue;
        const uintmax_t size = fs::file_size(it->path(), statError);
        files.emplace_back(name, statError ? 0 : static_cast<int64_t>(size));
    }
    // Directory order is unspecified, so sorting by name gives each index the same file while the
    // folder is unchanged.
    std::sort(files.begin(), files.end());
    return files;
}

int32_t CSteamRemoteStorage::GetFileCount() const
{
    return static_cast<int32_t>(ListFiles().size());
}

std::string CSteamRemoteStorage::GetFileNameAndSize(int32_t index, int64_t& size) const
{
    // The folder is listed again here, so writing or deleting files while looping up to an earlier
    // GetFileCount can shift the indexes.
    const auto files = ListFiles();
    if (index < 0 || index >= static_cast<int32_t>(files.size()))
    {
        size = 0;
        return std::string();
    }
    size = files[index].second;
    return files[index].first;
}

CSteamRemoteStorage& SteamRemoteStorage()
{
    return CSteamClient::GetInstance().GetRemoteStorage();
}
