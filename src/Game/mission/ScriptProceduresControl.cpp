// The procedures that steer triggers themselves: Always, Or and
// ChangeTriggerStatus.

#include "engine/Log.h"
#include "mission/ScriptProcedures.h"
#include "mission/TriggerManager.h"

#include <tinyxml.h>

// The int argument, passed on as ms elsewhere in this file, goes unused: the answer is the same at
// any time.
std::string CSProcAlways::Execute(int)
{
    return ProcResult(true);
}

void CSProcOr::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    for (const TiXmlElement* child = element->FirstChildElement("Proc"); child;
         child = child->NextSiblingElement("Proc"))
    {
        if (CScriptProcedure* made = CreateScriptProcedure(m_trigger, child))
        {
            m_children.emplace_back(made);
            continue;
        }
        // Left out, the unknown child simply never holds.
        const char* type = child->Attribute("type");
        CLog::GetInstance().Printf("Trigger \"%s\": unknown procedure type \"%s\" inside an Or never holds",
                                   m_trigger.GetId().c_str(), type ? type : "");
    }
}

std::string CSProcOr::Execute(int ms)
{
    // Children run in document order and the first one that answers "true" ends the loop, so later
    // children are not executed in that pass. With no children at all the answer is false.
    for (const auto& child : m_children)
        if (child->Execute(ms) == "true")
            return ProcResult(true);
    return ProcResult(false);
}

void CSProcChangeTriggerStatus::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    std::string status;
    ReadProcText(element, "status", status);
    // A missing or empty status keeps the value m_status already had instead of parsing an empty
    // word.
    if (!status.empty())
        m_status = ParseTriggerStatus(status);
    ReadProcFlag(element, "activate", m_activate);
}

std::string CSProcChangeTriggerStatus::Execute(int ms)
{
    if (m_id.empty())
        return ProcResult(true);
    CTrigger* target = m_trigger.GetManager().FindTrigger(m_id);
    if (!target)
        return ProcResult(true);
    // The effects run inside this call and before the status changes. In the other order, the
    // active test would see the new status instead of the one the target had, and a status set by
    // the effects would outlast m_status.
    if (m_activate && target->IsActive())
        target->RunEffects(ms);
    target->SetStatus(m_status);
    return ProcResult(true);
}
