#pragma once

#include <boost/filesystem/path.hpp>
#include <cstdio>
#include <string>

// Every file the game writes goes through here: the bytes go to a temporary
// file in the target's own folder (so the rename cannot cross file systems),
// which is flushed to disk and only then renamed over the target. A crash or
// kill at any moment leaves either the old file or the new one, never half of
// one. Failures are logged here and reported to the caller.
//
//     CAtomicFile out;
//     if (out.Open(path)) { fprintf(out.GetFile(), ...); ok = out.Commit(); }
//
// An object destroyed without Commit removes its temporary file and leaves the
// target untouched. A write past the file size limit (ulimit -f) fails like
// one to a full disk: Open catches SIGXFSZ for the process when nothing else
// handles it.
class CAtomicFile
{
public:
    CAtomicFile() = default;
    ~CAtomicFile();
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside the target; false (logged) when the
    // folder is missing or not writable.
    bool Open(const boost::filesystem::path& target);
    // The stream of the temporary file, opened for binary writing; null when
    // not open.
    FILE* GetFile() const { return m_file; }
    // Flushes, syncs and closes the temporary file, then renames it over the
    // target. False (logged) when any write so far or any of these steps
    // failed; the target is then unchanged and the temporary file removed.
    bool Commit();
    // Drops the temporary file without touching the target.
    void Abandon();

private:
    boost::filesystem::path m_target;
    std::string m_tempPath;
    FILE* m_file = nullptr;
};

// The whole file in one call, with the same guarantees.
bool WriteFileAtomically(const boost::filesystem::path& target, const std::string& bytes);
