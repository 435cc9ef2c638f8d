/*
 * Reads trigger files into one flat, ordered list and evaluates it on a timer. LoadFile and
 * LoadTriggers call each other: the first parses a document and passes on its root, the second
 * appends triggers and returns to LoadFile at each include. The stack of open files and the file
 * count bound that recursion. LoadFile appends to what is there, while Load clears first.
 */
#include "mission/TriggerManager.h"

#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/XmlFile.h"
#include "mission/Trigger.h"
#include "world/script/ScriptFileRule.h"

#include <tinyxml.h>

#include <algorithm>

CTriggerManager::CTriggerManager(IMissionHost& host) : m_host(host) {}

CTriggerManager::~CTriggerManager() = default;

void CTriggerManager::Clear()
{
    m_triggers.clear();
    // A full period lets the next Update through at once: a 16 ms step makes 316, and the triggers
    // receive that 316.
    m_elapsed = kEvaluationPeriodMs;
}

void CTriggerManager::Load(const TiXmlElement* root)
{
    Clear();
    if (root)
        LoadTriggers(root);
}

void CTriggerManager::LoadTriggers(const TiXmlElement* element)
{
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const std::string name = child->ValueStr();
        if (name == "Trigger")
        {
            auto trigger = std::make_unique<CTrigger>(m_host, *this);
            trigger->LoadFromXML(child);
            m_triggers.push_back(std::move(trigger));
        }
        else if (name == "include")
        {
            const char* path = child->GetText();
            // The result is not needed: a refused include has been logged, and the siblings after
            // it still load.
            if (path && *path)
                LoadFile(std::string("ROOT:") + path);
        }
    }
}

bool CTriggerManager::LoadFile(const std::string& aliased)
{
    CLog& log = CLog::GetInstance();
    if (HasParentFolderPart(aliased))
    {
        log.Printf("Trigger file %s names a folder above the game's data; not read", aliased.c_str());
        return false;
    }
    // "x.xml", "./x.xml" and ".//x.xml" are one file for the cycle test.
    const std::string key = CPathAliases::GetInstance().GetFileKey(aliased);
    // Only files still open are searched, so a file included twice side by side is read twice and
    // its triggers appear twice.
    if (std::find(m_openFiles.begin(), m_openFiles.end(), key) != m_openFiles.end())
    {
        log.Printf("Trigger file %s includes itself; the include is skipped", aliased.c_str());
        return false;
    }
    if (static_cast<int>(m_openFiles.size()) >= kMaxIncludeDepth)
    {
        log.Printf("Trigger file %s is included more than %d deep; skipped", aliased.c_str(),
                   kMaxIncludeDepth);
        return false;
    }
    if (m_openFiles.empty())
        m_filesThisLoad = 0;
    if (m_filesThisLoad >= kMaxFilesPerLoad)
    {
        log.Printf("Trigger file %s: one load may read %d trigger files; this include is skipped",
                   aliased.c_str(), kMaxFilesPerLoad);
        return false;
    }
    // Counted before the read, so a file that fails to load also uses up the limit.
    ++m_filesThisLoad;
    TiXmlDocument document;
    if (!LoadXmlFile(aliased, document, kMaxFileBytes))
    {
        log.Printf("Trigger file %s: %s", aliased.c_str(), document.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root)
    {
        log.Printf("Trigger file %s has no root element", aliased.c_str());
        return false;
    }
    // Pushed only after every early return, so each push meets its pop.
    m_openFiles.push_back(key);
    LoadTriggers(root);
    m_openFiles.pop_back();
    return true;
}

void CTriggerManager::Update(int ms)
{
    m_elapsed += ms;
    if (m_elapsed < kEvaluationPeriodMs)
        return;
    // A procedure may add triggers (none does today) or change statuses; the
    // index loop keeps working if the list grows.
    const int elapsed = m_elapsed;
    for (std::size_t i = 0; i < m_triggers.size(); ++i)
        m_triggers[i]->Update(elapsed);
    // Zeroed rather than reduced by the period: after 340 ms the triggers were given all 340, so
    // no 40 is carried over.
    m_elapsed = 0;
}

CTrigger* CTriggerManager::FindTrigger(const std::string& id) const
{
    // Loading does not refuse duplicate ids; a later duplicate is evaluated but never found here.
    for (const auto& trigger : m_triggers)
        if (trigger->GetId() == id)
            return trigger.get();
    return nullptr;
}
