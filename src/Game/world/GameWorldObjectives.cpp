// Objectives, tutorial texts, announcements and notices: the lines through
// which a level script talks to the player.

#include "world/GameWorld.h"

#include "engine/Log.h"
#include "world/DialogueManager.h"
#include "world/ObjectiveList.h"
#include "world/WorldHud.h"

#include <cctype>

int ParseObjectiveStatus(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const kNames[] = {"incomplete", "complete", "failed", "cancelled", "hidden"};
    for (int status = OS_INCOMPLETE; status <= OS_HIDDEN; ++status)
        if (lower == kNames[status])
            return status;
    return OS_INCOMPLETE;
}

void CGameWorld::AddObjective(const std::string& id, const std::string& text, int status,
                              const std::string& trackerText, float value)
{
    if (!m_objectiveList)
    {
        CLog::GetInstance().Printf("No objective list for the objective \"%s\"", id.c_str());
        return;
    }
    m_objectiveList->AddObjective(id, text, status, trackerText, value);
}

void CGameWorld::SetObjectiveStatus(const std::string& id, int status)
{
    if (m_objectiveList)
        m_objectiveList->SetObjectiveStatus(id, status);
}

void CGameWorld::SetObjectiveText(const std::string& id, const std::string& text)
{
    if (m_objectiveList)
        m_objectiveList->SetObjectiveText(id, text);
}

bool CGameWorld::HasObjective(const std::string& id) const
{
    return m_objectiveList && m_objectiveList->HasObjective(id);
}

DisplayedTextHandle CGameWorld::ShowText(const std::string& text, const std::string& portrait)
{
    if (!m_dialogueManager)
    {
        CLog::GetInstance().Printf("No text reader to show \"%s\"", text.c_str());
        return DisplayedTextHandle();
    }
    return DisplayedTextHandle(m_dialogueManager, m_dialogueManager->ShowText(text, portrait));
}

void CGameWorld::ClearText()
{
    if (m_dialogueManager)
        m_dialogueManager->ClearText();
}

void CGameWorld::AddNotice(const std::string& text, bool urgent)
{
    if (m_hud)
        m_hud->AddNotice(text, urgent);
}
