/*
 * Turns the XML list of bindable actions into heading and action entries in file order. ChildText
 * makes a missing child and a child without text look the same, so a row never fails for lacking a
 * field.
 */
#include "frontend/KeyPaneList.h"

#include "engine/Log.h"
#include "engine/XmlFile.h"

#include <tinyxml.h>

namespace
{
std::string ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* child = parent->FirstChildElement(name);
    const char* text = child ? child->GetText() : nullptr;
    return text ? text : "";
}
} // namespace

bool ReadKeyPaneEntries(const std::string& aliasedFile, std::vector<KeyPaneEntry>& entries)
{
    // Emptied before anything can fail, so no early return leaves old entries behind.
    entries.clear();
    TiXmlDocument document;
    if (!LoadXmlFile(aliasedFile, document))
    {
        CLog::GetInstance().Printf("Key pane: %s cannot be read; no actions to bind", aliasedFile.c_str());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    // Any child element passes this test: a file with only unknown tags returns true with no
    // entries.
    if (!root || !root->FirstChildElement())
    {
        CLog::GetInstance().Printf("Key pane: %s lists no actions", aliasedFile.c_str());
        return false;
    }
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
    {
        const std::string tag = e->ValueStr();
        // A fresh entry for each element, so no field carries over from the row before.
        KeyPaneEntry entry;
        if (tag == "Separator")
        {
            entry.isHeading = true;
            entry.heading = e->GetText() ? e->GetText() : "";
        }
        else if (tag == "Action")
        {
            entry.action.Name = ChildText(e, "Name");
            entry.action.Message = ChildText(e, "Message");
            entry.action.ID = ChildText(e, "ID");
            entry.action.Context = ChildText(e, "Context");
            entry.action.repeat = ChildText(e, "Repeat") == "true";
        }
        else
        {
            continue;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}
