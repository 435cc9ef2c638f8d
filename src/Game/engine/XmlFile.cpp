#include "engine/XmlFile.h"

#include "engine/FileHashChecker.h"
#include "platform/AtomicFile.h"

#include <cstring>
#include <tinyxml.h>

namespace
{
void SetUnreadable(TiXmlDocument& document)
{
    document.Clear();
    // TinyXML keeps the first error of a chain: clear before setting ours.
    document.ClearError();
    document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
}
} // namespace

bool ParseXmlText(const char* text, TiXmlDocument& document)
{
    document.Clear();
    document.ClearError();
    if (text == nullptr)
    {
        SetUnreadable(document);
        return false;
    }
    const char* parseFrom = text;
    std::string folded;
    if (std::strchr(text, '\r') != nullptr)
    {
        folded.reserve(std::strlen(text));
        for (const char* p = text; *p; ++p)
        {
            if (*p == '\r')
            {
                folded += '\n';
                if (p[1] == '\n')
                    ++p;
            }
            else
                folded += *p;
        }
        parseFrom = folded.c_str();
    }
    document.Parse(parseFrom, nullptr, TIXML_ENCODING_UNKNOWN);
    if (document.Error())
        return false;
    if (document.RootElement() == nullptr)
    {
        // A declaration or comments alone: no document for any reader of ours.
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return true;
}

bool LoadXmlDataFile(const std::string& aliased, TiXmlDocument& document)
{
    const FileHashChecker::FileRecord* record = FileHashChecker::GetInstance().OpenFile(aliased);
    if (!record->data)
    {
        SetUnreadable(document);
        return false;
    }
    return ParseXmlText(record->data.get(), document);
}

bool LoadXmlFile(const std::string& aliased, TiXmlDocument& document)
{
    std::string contents;
    if (!FileHashChecker::ReadFile(aliased, contents))
    {
        SetUnreadable(document);
        return false;
    }
    return ParseXmlText(contents.c_str(), document);
}

bool SaveXmlFile(const std::string& path, const TiXmlDocument& document)
{
    CAtomicFile out;
    if (!out.Open(path))
        return false;
    document.Print(out.GetFile());
    return out.Commit();
}
