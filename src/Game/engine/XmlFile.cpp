#include "engine/XmlFile.h"

#include "engine/FileHashChecker.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <tinyxml.h>

namespace
{
bool ParseReadFile(bool read, const std::string& contents, TiXmlDocument& document)
{
    if (!read)
    {
        MarkXmlUnreadable(document);
        return false;
    }
    return ParseXmlText(contents.c_str(), document);
}
} // namespace

bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document)
{
    const FileHashChecker::FileRecord* record = FileHashChecker::GetInstance().OpenFile(aliased);
    if (!record->data)
    {
        MarkXmlUnreadable(document);
        return false;
    }
    return ParseXmlText(record->data.get(), document);
}

bool LoadXmlFileAtPath(const std::string& path, TiXmlDocument& document)
{
    std::string contents;
    return ParseReadFile(FileHashChecker::ReadFileAtPath(path, contents), contents, document);
}

bool LoadXmlFile(const std::string& aliased, TiXmlDocument& document)
{
    std::string contents;
    return ParseReadFile(FileHashChecker::ReadFile(aliased, contents), contents, document);
}

bool SaveXmlFile(const std::string& path, const TiXmlDocument& document)
{
    CAtomicFile out;
    if (!out.Open(path))
        return false;
    document.Print(out.GetFile());
    return out.Commit();
}
