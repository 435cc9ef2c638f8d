// Objectives, tutorial texts, announcements and notices: the lines through
// which a level script talks to the player.

#include "world/GameWorld.h"

#include "engine/Log.h"
#include "world/DialogueManager.h"
#include "world/MutationManager.h"
#include "world/ObjectiveManager.h"
#include "world/WorldServices.h"

#include <cctype>

// Upper and lower case are treated alike, so "Failed" gives the status of "failed". Unknown or
// empty text falls back to OS_INCOMPLETE without a log line.
int ParseObjectiveStatus(const std::string& text)
{
    std::string lower(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Indexed by the status value, so the names must stay in the order of the OS_ constants, and a
    // new status needs its name here.
    static const char* const kNames[] = {"incomplete", "complete", "failed", "cancelled", "hidden"};
    for (int status = OS_INCOMPLETE; status <= OS_HIDDEN; ++status)
        if (lower == kNames[status])
            return status;
    return OS_INCOMPLETE;
}

void CGameWorld::AddObjective(const std::string& id, const std::string& text, int status,
                              const std::string& trackerText, float value)
{
    IObjectiveManager* objectives = m_services->Find<IObjectiveManager>();
    if (!objectives)
    {
        CLog::GetInstance().Printf("No objective list for the objective \"%s\"", id.c_str());
        return;
    }
    objectives->AddObjective(id, text, status, trackerText, value);
}

// Without an objective manager the change is dropped silently; AddObjective is the call that logs
// its absence.
void CGameWorld::SetObjectiveStatus(const std::string& id, int status)
{
    if (IObjectiveManager* objectives = m_services->Find<IObjectiveManager>())
        objectives->ChangeObjectiveStatus(id, status);
}

void CGameWorld::SetObjectiveText(const std::string& id, const std::string& text)
{
    if (IObjectiveManager* objectives = m_services->Find<IObjectiveManager>())
        objectives->ChangeObjectiveText(id, text);
}

// False covers both an unknown id and a world without an objective manager.
bool CGameWorld::HasObjective(const std::string& id) const
{
    const IObjectiveManager* objectives = m_services->Find<IObjectiveManager>();
    return objectives && objectives->GetObjectiveExists(id);
}

// The handle pairs the dialogue manager with what its ShowText returned. Without a manager the
// text goes to the log and the caller gets a default handle, so scripts need no separate path.
DisplayedTextHandle CGameWorld::ShowText(const std::string& text, const std::string& portrait)
{
    IDialogueManager* dialogue = m_services->Find<IDialogueManager>();
    if (!dialogue)
    {
        CLog::GetInstance().Printf("No text reader to show \"%s\"", text.c_str());
        return DisplayedTextHandle();
    }
    return DisplayedTextHandle(dialogue, dialogue->ShowText(text, portrait));
}

void CGameWorld::ClearText()
{
    if (IDialogueManager* dialogue = m_services->Find<IDialogueManager>())
        dialogue->ClearText();
}

// Notices reach the player through the mutation manager. Without one the text is logged, with its
// urgency, instead of being lost.
void CGameWorld::AddNotice(const std::string& text, bool urgent)
{
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->AddNotice(text, urgent);
    else
        CLog::GetInstance().Printf("Notice%s: %s", urgent ? " (urgent)" : "", text.c_str());
}
