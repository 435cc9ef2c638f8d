#include "engine/XmlFile.h"

#include "engine/FileHashChecker.h"
#include "engine/ScriptBudget.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <tinyxml.h>

namespace
{
// Reading and parsing a byte of XML costs about as much as this many
// instructions of Lua.
constexpr long long kInstructionsPerXmlByte = 4;

// A script that has the game read a file (a level drawing, placement markers)
// pays for the parse from its budget, so that a loop of such calls ends.
void ChargeParse(size_t bytes)
{
    CScriptBudget::ChargeRunningScript(static_cast<long long>(bytes) * kInstructionsPerXmlByte);
}

bool ParseReadFile(bool read, const std::string& contents, TiXmlDocument& document)
{
    if (!read)
    {
        MarkXmlUnreadable(document);
        return false;
    }
    ChargeParse(contents.size());
    return ParseXmlText(contents.c_str(), document);
}
} // namespace

bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document)
{
    return LoadXmlDataFile(aliased, document, static_cast<size_t>(-1));
}

bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document, size_t maxBytes)
{
    const FileHashChecker::FileRecord* record = FileHashChecker::GetInstance().OpenFile(aliased, maxBytes);
    if (!record->data)
    {
        MarkXmlUnreadable(document);
        return false;
    }
    ChargeParse(static_cast<size_t>(record->length));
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

bool LoadXmlFile(const std::string& aliased, TiXmlDocument& document, size_t maxBytes)
{
    std::string contents;
    return ParseReadFile(FileHashChecker::ReadFile(aliased, contents, maxBytes), contents, document);
}
