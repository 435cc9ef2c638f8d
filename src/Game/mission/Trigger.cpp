/*
 * Builds a trigger from XML and evaluates it. Loading turns the "Proc" elements into three
 * procedure lists; Update then walks activation, conditions and effects in that order, steered by
 * the status and the pending flag. Procedures can change that status in the middle of a run, so
 * the order of the tests and resets matters.
 */
#include "mission/Trigger.h"

#include "engine/Log.h"
#include "mission/ScriptProcedure.h"
#include "world/level/MissionHost.h"

#include <tinyxml.h>

#include <cctype>

TriggerStatus ParseTriggerStatus(const std::string& name)
{
    std::string lower(name);
    // The cast to unsigned char is needed because tolower is undefined for a negative char other
    // than EOF.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "inactive")
        return TS_INACTIVE;
    if (lower == "completed")
        return TS_COMPLETED;
    return TS_ACTIVE;
}

CTrigger::CTrigger(IMissionHost& world, CTriggerManager& manager) : m_world(world), m_manager(manager) {}

CTrigger::~CTrigger() = default;

void CTrigger::LoadFromXML(const TiXmlElement* element)
{
    if (const char* id = element->Attribute("id"))
        m_id = id;
    const char* active = element->Attribute("active");
    // A missing attribute means active, but the match is exact: "True" or "1" gives an inactive
    // trigger.
    SetStatus(!active || std::string(active) == "true" ? TS_ACTIVE : TS_INACTIVE);
    // A fresh trigger is active with its activation due; SetStatus keeps an
    // active one as it is.
    if (m_status == TS_ACTIVE)
        m_activationPending = true;
    const char* loop = element->Attribute("loop");
    m_loop = loop && std::string(loop) == "true";

    LoadList(element->FirstChildElement("OnActivation"), m_onActivation);
    LoadList(element->FirstChildElement("Conditions"), m_conditions);
    LoadList(element->FirstChildElement("Effects"), m_effects);
}

void CTrigger::LoadList(const TiXmlElement* list, ProcList& procs)
{
    if (!list)
        return;
    for (const TiXmlElement* proc = list->FirstChildElement("Proc"); proc;
         proc = proc->NextSiblingElement("Proc"))
    {
        if (CScriptProcedure* made = CreateScriptProcedure(*this, proc))
        {
            // The list takes ownership of the raw pointer the factory returned.
            procs.emplace_back(made);
            continue;
        }
        const char* type = proc->Attribute("type");
        CLog::GetInstance().Printf("Trigger \"%s\": unknown procedure type \"%s\" dropped", m_id.c_str(),
                                   type ? type : "");
    }
}

bool CTrigger::SetStatus(TriggerStatus status)
{
    if (status != TS_ACTIVE)
    {
        m_status = status;
        m_activationPending = false;
        return false;
    }
    // Already active with its activation run, so nothing becomes due. While the activation is
    // still pending, a repeated call passes this test and returns true again.
    if (m_status == TS_ACTIVE && !m_activationPending)
        return false;
    m_status = TS_ACTIVE;
    m_activationPending = true;
    return true;
}

void CTrigger::Update(int ms)
{
    if (m_activationPending)
    {
        // Cleared after the procedures: whatever status they give this
        // trigger, its activation has now run.
        for (const auto& proc : m_onActivation)
            proc->Execute(ms);
        m_activationPending = false;
    }
    // Tested after the activation procedures because they may have just deactivated this trigger.
    if (m_status != TS_ACTIVE)
        return;
    // With no conditions the effects run at every evaluation that finds the trigger active.
    for (const auto& condition : m_conditions)
        if (condition->Execute(ms) != "true")
            return;
    RunEffects(ms);
    // Coming after the effects, this replaces whatever status they gave the trigger; a looping one
    // keeps theirs.
    if (!m_loop)
        SetStatus(TS_COMPLETED);
}

void CTrigger::RunEffects(int ms)
{
    if (m_runningEffects)
    {
        CLog::GetInstance().Printf("Trigger \"%s\" asked to run its effects while they run; ignored",
                                   m_id.c_str());
        return;
    }
    m_runningEffects = true;
    for (const auto& effect : m_effects)
        effect->Execute(ms);
    m_runningEffects = false;
}

std::string CTrigger::GetValue(const std::string& key) const
{
    // A lookup with find adds no empty entry for an unknown key, as operator[] would.
    auto found = m_values.find(key);
    return found != m_values.end() ? found->second : std::string();
}
