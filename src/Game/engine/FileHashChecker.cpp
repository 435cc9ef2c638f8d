#include "engine/FileHashChecker.h"

#include "engine/Hash.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"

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
    const long length = ftell(file);
    if (length < 0 || length >= INT_MAX || fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}
} // namespace

bool FileHashChecker::ReadWhole(const std::string& name, FileRecord& record)
{
    FILE* file = CPathAliases::GetInstance().OpenFile(name, "rb");
    if (!file)
        return false;
    const long length = FileLength(file);
    bool ok = length >= 0;
    if (ok)
    {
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

bool FileHashChecker::ReadFileAtPath(const std::string& path, std::string& contents)
{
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
        ok = length == 0 || fread(&contents[0], 1, length, file) == static_cast<size_t>(length);
    }
    fclose(file);
    if (!ok)
        contents.clear();
    return ok;
}

const FileHashChecker::FileRecord* FileHashChecker::OpenFile(std::string name)
{
    const auto cached = m_cacheIndex.find(name);
    if (cached != m_cacheIndex.end())
        return m_records[cached->second].get();

    std::unique_ptr<FileRecord> record(new FileRecord());
    const auto expected = m_expected.find(name);
    if (!ReadWhole(name, *record))
    {
        CLog::GetInstance().Printf("****************** FileHashChecker::OpenFile failed: %s", name.c_str());
        if (expected != m_expected.end())
            m_modified = true;
        return &m_empty;
    }
    record->hash = HashString(record->data.get(), record->length);
    record->mismatch = expected != m_expected.end() && expected->second != record->hash;
    if (record->mismatch)
    {
        m_modified = true;
        CLog::GetInstance().Printf("****************** FileHashChecker::Hash mismatch: %s", name.c_str());
    }
    m_cacheIndex[name] = m_records.size();
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void FileHashChecker::ClearCache()
{
    m_records.clear();
    m_cacheIndex.clear();
}
