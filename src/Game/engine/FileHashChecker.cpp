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

bool FileHashChecker::ReadWhole(const std::string& name, FileRecord& record)
{
    FILE* file = CPathAliases::GetInstance().OpenFile(name, "rb");
    if (!file)
        return false;
    // A folder opens on Linux but has no length; anything beyond the 32-bit
    // length of a record is not one of our data files either.
    bool ok = fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? ftell(file) : -1;
    ok = ok && length >= 0 && length < INT_MAX && fseek(file, 0, SEEK_SET) == 0;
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
