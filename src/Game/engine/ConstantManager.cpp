/*
 * Fills a store of named texts by walking XML elements in document order, so a later definition
 * replaces an earlier one. LoadXML and LoadIncludeFile call each other for nested files, and a set
 * of the files being read stops that recursion from running in circles. Whether debug-only
 * includes are read depends on a query installed from outside, which therefore has to be set
 * before loading starts.
 */
#include "engine/ConstantManager.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"
#include "engine/PathAliases.h"
#include "engine/XmlValue.h"

#include <tinyxml.h>

namespace
{
std::function<bool()>& DebugOptionQuery()
{
    static std::function<bool()>* query = new std::function<bool()>();
    return *query;
}

const char* const kDebugSwitchOverride = "DebugSwitchOverride";
} // namespace

CConstantManager& CConstantManager::GetInstance()
{
    static CConstantManager* instance = new CConstantManager();
    return *instance;
}

void CConstantManager::SetDebugOptionQuery(std::function<bool()> query)
{
    DebugOptionQuery() = std::move(query);
}

bool CConstantManager::IsDebugOptionSet() const
{
    const std::function<bool()>& query = DebugOptionQuery();
    // Calling an empty std::function throws, so an uninstalled query is tested for first and
    // counts as false.
    return query && query();
}

bool CConstantManager::Initialize(const TiXmlElement* section)
{
    if (section)
        LoadXML(section);
    return true;
}

void CConstantManager::LoadXML(const TiXmlElement* element)
{
    const bool debugOption = IsDebugOptionSet();
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string& kind = child->ValueStr();
        if (kind == "constant")
        {
            const char* id = child->Attribute("id");
            const char* value = child->Attribute("value");
            // A constant without a value is stored as an empty text; one without an id is skipped.
            if (id && *id)
                SetString(id, value ? value : "");
        }
        else if (kind == "include")
        {
            const char* path = child->GetText();
            if (!path)
                continue;
            const bool debugOnly = XmlBoolAttribute(child, "debug", false);
            // The override is looked up in this same store, so a constant set earlier in the walk
            // already opens the debug includes that follow it.
            if (debugOnly && !debugOption && GetString(kDebugSwitchOverride, "") != "true")
                continue;
            LoadIncludeFile(path);
        }
        else if (kind == "group")
        {
            LoadXML(child);
        }
    }
}

void CConstantManager::LoadIncludeFile(const std::string& path)
{
    // Two spellings of one file ("DATA:a.xml", "DATA:x/../a.xml") are one
    // file for the cycle test.
    const std::string key = CPathAliases::GetInstance().GetFileKey(path);
    if (m_openIncludes.count(key))
    {
        CLog::GetInstance().Printf("CConstantManager: include cycle through %s, include skipped",
                                   path.c_str());
        return;
    }
    // Only a file that could not be opened ends here. After a parse error the elements read so far
    // are still used, provided there is a root.
    TiXmlDocument document;
    // The data-file reader has already logged a file it cannot read.
    if (!LoadXmlDataFile(path, document) && document.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE)
        return;
    if (document.Error())
        CLog::GetInstance().Printf(
            "CConstantManager: %s is malformed (%s, line %d); using what could be read", path.c_str(),
            document.ErrorDesc(), document.ErrorRow());
    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    // The key stays in the set only while this file's elements are walked. A file that includes
    // itself through another is refused, yet the same file may be included twice in a row and is
    // then read twice.
    m_openIncludes.insert(key);
    LoadXML(root);
    m_openIncludes.erase(key);
}

const char* GetConstantsSectionName()
{
    return "constants";
}
