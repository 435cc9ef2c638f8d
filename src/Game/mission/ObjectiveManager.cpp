#include "mission/ObjectiveManager.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "ui/HudText.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "world/contracts/StatManager.h"

namespace
{
// A level has a handful of objectives; the list redraws every line each time
// one is added, so a script adding thousands held the game for seconds.
constexpr size_t kMaxObjectives = 64;
} // namespace

void CObjectiveManager::Clear()
{
    m_objectives.clear();
    m_list = nullptr;
}

void CObjectiveManager::ShowLine(const Objective& objective)
{
    m_list->AddObjectiveLine(objective.m_id, objective.m_text, objective.m_status == OBJ_COMPLETE);
    m_list->SetVisible(true);
    if (!objective.m_tracker.empty())
        m_list->SetObjectiveTracker(objective.m_id, objective.m_tracker, objective.m_resolution);
}

void CObjectiveManager::AddObjective(const std::string& id, const std::string& text, int status,
                                     const std::string& tracker, float resolution)
{
    if (!TakesHudText(text, "AddObjective"))
        return;
    if (m_objectives.size() >= kMaxObjectives)
    {
        CLog::GetInstance().Printf("AddObjective: the level has %zu objectives already; \"%s\" not added",
                                   m_objectives.size(), id.c_str());
        return;
    }
    // The resolution goes to the line as given: the line guards its own division.
    m_objectives.push_back({status, id, text, tracker, resolution});
    if (m_list)
        ShowLine(m_objectives.back());
    CAudioEngine::GetInstance().PlaySoundEvent("NewObjective");
}

void CObjectiveManager::ChangeObjectiveStatus(const std::string& id, int status)
{
    for (Objective& objective : m_objectives)
    {
        if (objective.m_id == id)
        {
            objective.m_status = status;
            break;
        }
    }
    if (m_list)
    {
        m_list->SetObjectiveComplete(id, status == OBJ_COMPLETE);
        m_list->SetVisible(true);
    }
    if (status == OBJ_COMPLETE)
        CAudioEngine::GetInstance().PlaySoundEvent("CompletedObjective");
}

void CObjectiveManager::ChangeObjectiveText(const std::string& id, const std::string& text)
{
    if (!TakesHudText(text, "ChangeObjectiveText"))
        return;
    for (Objective& objective : m_objectives)
    {
        if (objective.m_id == id)
        {
            objective.m_text = text;
            break;
        }
    }
    if (m_list)
        m_list->SetObjectiveText(id, text);
}

bool CObjectiveManager::GetObjectiveExists(const std::string& id) const
{
    for (const Objective& objective : m_objectives)
        if (objective.m_id == id)
            return true;
    return false;
}

void CObjectiveManager::AttachUI(CUIParent& root, IStatManager* stats)
{
    m_list = root.GetChild("Objectives")->ToCUIObjectivesList();
    if (!m_list)
        return;
    m_list->SetStatManager(stats);
    // A list that already shows an id (attached twice) keeps its line; a
    // second objective of an id shares the first one's line.
    for (const Objective& objective : m_objectives)
        if (!m_list->FindLine(objective.m_id))
            ShowLine(objective);
}
