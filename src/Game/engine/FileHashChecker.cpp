/*
 * Loads whole files into memory, either into a caller's string or into cached records. Only the
 * cached path, OpenFile, hashes the data and compares it with a table of expected hashes. A
 * mismatch, or a listed file that cannot be loaded, raises one shared flag, but a mismatched
 * record is still cached and returned. OpenFile reports failure through a shared empty record,
 * never through null.
 */
#include "engine/FileHashChecker.h"

#include "engine/Hash.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "platform/BoundedFileRead.h"

#include <climits>
#include <cstdio>

FileHashChecker& FileHashChecker::GetInstance()
{
    static FileHashChecker* instance = []
    {
        std::map<std::string, int32_t> table;
        InitHashTable(table);
        return new FileHashChecker(std::move(table));
    }();
    return *instance;
}

FileHashChecker::FileHashChecker(std::map<std::string, int32_t> expected) : m_expected(std::move(expected)) {}

namespace
{
// The length of an open file, rewound; -1 for a folder (which opens on Linux
// but has no length) and for anything beyond a record's 32-bit length, which
// is not one of our files either.
long FileLength(FILE* file)
{
    if (fseek(file, 0, SEEK_END) != 0)
        return -1;
    // INT_MAX itself is refused too, so adding one byte for the terminator cannot overflow a
    // 32-bit long.
    const long length = ftell(file);
    if (length < 0 || length >= INT_MAX || fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}
constexpr size_t kUnbounded = static_cast<size_t>(-1);

void LogTooLong(const std::string& name, size_t maxBytes)
{
    CLog::GetInstance().Printf("%s is longer than %zu bytes, more than such a file ever needs; not read",
                               name.c_str(), maxBytes);
}
} // namespace

bool FileHashChecker::ReadWhole(const std::string& name, FileRecord& record, size_t maxBytes, bool& tooLong)
{
    tooLong = false;
    FILE* file = CPathAliases::GetInstance().OpenFile(name, "rb");
    if (!file)
        return false;
    const long length = FileLength(file);
    // The sign is tested before the cast: -1 as an unsigned number would be huge and pass for a
    // file that is too long.
    tooLong = length >= 0 && static_cast<unsigned long>(length) > maxBytes;
    bool ok = length >= 0 && !tooLong;
    if (ok)
    {
        // One byte more than the file holds, for a closing zero that the recorded length leaves
        // out: 10 bytes of data take 11.
        record.data.reset(new char[length + 1]);
        ok = fread(record.data.get(), 1, length, file) == static_cast<size_t>(length);
        record.data[length] = 0;
        record.length = static_cast<int32_t>(length);
    }
    fclose(file);
    if (!ok)
    {
        record.data.reset();
        record.length = 0;
    }
    return ok;
}

bool FileHashChecker::ReadFile(const std::string& name, std::string& contents)
{
    return ReadOpenedFile(CPathAliases::GetInstance().OpenFile(name, "rb"), contents);
}

bool FileHashChecker::ReadFile(const std::string& name, std::string& contents, size_t maxBytes)
{
    const BoundedReadResult result =
        ReadBoundedFile(CPathAliases::GetInstance().OpenFile(name, "rb"), maxBytes, contents);
    if (result == BOUNDED_READ_TOO_LONG)
        LogTooLong(name, maxBytes);
    return result == BOUNDED_READ_OK;
}

bool FileHashChecker::ReadFileAtPath(const std::string& path, std::string& contents)
{
    // The path goes to fopen as it is, without alias lookup.
    return ReadOpenedFile(fopen(path.c_str(), "rb"), contents);
}

bool FileHashChecker::ReadOpenedFile(FILE* file, std::string& contents)
{
    contents.clear();
    if (!file)
        return false;
    const long length = FileLength(file);
    bool ok = length >= 0;
    if (ok)
    {
        contents.resize(static_cast<size_t>(length));
        // An empty file counts as read successfully, with empty contents.
        ok = length == 0 || fread(&contents[0], 1, length, file) == static_cast<size_t>(length);
    }
    fclose(file);
    if (!ok)
        contents.clear();
    return ok;
}

const FileHashChecker::FileRecord* FileHashChecker::OpenFile(std::string name)
{
    return OpenFile(std::move(name), kUnbounded);
}

const FileHashChecker::FileRecord* FileHashChecker::OpenFile(std::string name, size_t maxBytes)
{
    // The key is the name as given, so two spellings of one file make two records.
    const auto cached = m_cacheIndex.find(name);
    if (cached != m_cacheIndex.end())
    {
        const FileRecord* record = m_records[cached->second].get();
        // The limit belongs to the call, not to the record: a file of 5000 bytes cached earlier is
        // still refused to a caller that allows 4096.
        if (static_cast<size_t>(record->length) <= maxBytes)
            return record;
        LogTooLong(name, maxBytes);
        return &m_empty;
    }

    std::unique_ptr<FileRecord> record(new FileRecord());
    const auto expected = m_expected.find(name);
    bool tooLong = false;
    // Failures are not cached, so the next call for this name tries the disk again.
    if (!ReadWhole(name, *record, maxBytes, tooLong))
    {
        if (tooLong)
            LogTooLong(name, maxBytes);
        else
            CLog::GetInstance().Printf("****************** FileHashChecker::OpenFile failed: %s",
                                       name.c_str());
        if (expected != m_expected.end())
            m_modified = true;
        return &m_empty;
    }
    record->hash = HashString(record->data.get(), record->length);
    // A file without an expected hash never counts as a mismatch.
    record->mismatch = expected != m_expected.end() && expected->second != record->hash;
    if (record->mismatch)
    {
        m_modified = true;
        CLog::GetInstance().Printf("****************** FileHashChecker::Hash mismatch: %s", name.c_str());
    }
    // The index is taken before the push: with 3 records stored, the new one gets index 3. Records
    // are held by pointer, so those handed out earlier stay valid as the list grows.
    m_cacheIndex[name] = m_records.size();
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void FileHashChecker::ClearCache()
{
    // Frees the records behind pointers that OpenFile returned, so callers must have dropped them.
    // The index goes too, since it holds positions in the list; the modified flag stays raised.
    m_records.clear();
    m_cacheIndex.clear();
}
