#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Steam cloud of our stand-in: a flat folder of small files ("cloud/" in
// the user folder). Every call is synchronous, as the game relies on. Names
// are plain file names: an empty name, one with a separator, or "." and ".."
// are refused, so a caller's name can never reach outside the folder. Writes
// go through the atomic-file helper, so a failed write leaves the old file.
class CSteamRemoteStorage
{
public:
    // Empty folder: no cloud (every write fails, nothing exists).
    void SetFolder(const std::string& folder) { m_folder = folder; }
    const std::string& GetFolder() const { return m_folder; }

    bool FileWrite(const std::string& name, const void* data, int32_t length);
    // The bytes read (at most length); 0 when the file cannot be read.
    int32_t FileRead(const std::string& name, void* buffer, int32_t length) const;
    bool FileDelete(const std::string& name);
    bool FileExists(const std::string& name) const;
    // 0 for a missing file. 64 bits: a file of the folder can be any size,
    // and one past 2 GiB must not read as negative.
    int64_t GetFileSize(const std::string& name) const;
    // Files in byte order of their names; a listing is taken at each call, so
    // a file written or deleted in between shifts the indices as on Steam.
    int32_t GetFileCount() const;
    // "" and size 0 for an index out of range.
    std::string GetFileNameAndSize(int32_t index, int64_t& size) const;
    // Every file's name and size from one listing, in the order of the
    // indices above. Walking the indices lists the folder once per call;
    // this is the walk for a caller that looks at every file.
    std::vector<std::pair<std::string, int64_t>> ListFiles() const;

    // Tests: every write from now on fails (as a full disk would).
    void InjectWriteFailure(bool fail) { m_failWrites = fail; }

    static bool IsAcceptableName(const std::string& name);

private:
    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }

    std::string m_folder;
    bool m_failWrites = false;
};

// The game's cloud: the process's Steam client's storage.
CSteamRemoteStorage& SteamRemoteStorage();
