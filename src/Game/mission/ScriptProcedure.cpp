#include "mission/ScriptProcedure.h"

#include "engine/XmlValue.h"
#include "mission/ScriptProcedures.h"
#include "mission/Trigger.h"

#include <tinyxml.h>

#include <climits>
#include <cstdlib>

void CScriptProcedure::LoadFromXML(const TiXmlElement* element)
{
    if (const char* type = element->Attribute("type"))
        m_type = type;
}

std::string CScriptProcedure::ResolveEntityName(const std::string& id, const std::string& binding) const
{
    return binding.empty() ? id : m_trigger.GetValue(binding);
}

int LeadingInt(const char* text)
{
    if (!text)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

float LeadingFloat(const char* text)
{
    return text ? std::strtof(text, nullptr) : 0.0f;
}

void ReadProcText(const TiXmlElement* proc, const char* name, std::string& value)
{
    if (const char* text = XmlChildText(proc, name))
        value = text;
}

void ReadProcFlag(const TiXmlElement* proc, const char* name, bool& value)
{
    if (const char* text = XmlChildText(proc, name))
        value = std::string(text) == "true";
}

void ReadProcInt(const TiXmlElement* proc, const char* name, int& value)
{
    if (const char* text = XmlChildText(proc, name))
        value = LeadingInt(text);
}

void ReadProcFloat(const TiXmlElement* proc, const char* name, float& value)
{
    if (const char* text = XmlChildText(proc, name))
        value = LeadingFloat(text);
}

namespace
{
using Creator = CScriptProcedure* (*)(CTrigger&);

template <class T> CScriptProcedure* Make(CTrigger& trigger)
{
    return new T(trigger);
}

struct ProcedureType
{
    const char* name;
    Creator create;
};

template <class T> ProcedureType Entry()
{
    return {T::GetTypeName(), &Make<T>};
}

const ProcedureType* ProcedureTypes(std::size_t& count)
{
    static const ProcedureType kTypes[] = {
        Entry<CSProcAlways>(),
        Entry<CSProcChangeTriggerStatus>(),
        Entry<CSProcGenericEntityCheck>(),
        Entry<CSProcOr>(),
        Entry<CSProcStatThreshold>(),
        Entry<CSProcStatTracker>(),
        Entry<CSProcSpeech>(),
        Entry<CSProcAddObjective>(),
        Entry<CSProcChangeObjective>(),
        Entry<CSProcCreateEntity>(),
        Entry<CSProcKillEntity>(),
        Entry<CSProcGameOver>(),
        Entry<CSProcChangeBP>(),
        Entry<CSProcChangeUpgrade>(),
        Entry<CSProcMutation>(),
        Entry<CSProcSetVisible>(),
        Entry<CSProcSetSpawnRate>(),
        Entry<CSProcShowHint>(),
        Entry<CSProcSetUIVisibility>(),
        Entry<CSProcHilightUI>(),
        Entry<CSProcCreateTrainingArrow>(),
        Entry<CSProcRemoveTrainingArrow>(),
        Entry<CSProcCreateAnnouncement>(),
        Entry<CSProcCreateTracker>(),
        Entry<CSProcChangeStat>(),
        Entry<CSProcSetCapPtCapturable>(),
        Entry<CSProcSetEntityId>(),
        Entry<CSProcUnlockResearch>(),
        Entry<CSProcFreezeAmmoRecharge>(),
    };
    count = sizeof(kTypes) / sizeof(kTypes[0]);
    return kTypes;
}
} // namespace

CScriptProcedure* CreateScriptProcedure(CTrigger& trigger, const TiXmlElement* element)
{
    const char* type = element->Attribute("type");
    if (!type)
        return nullptr;
    std::size_t count = 0;
    const ProcedureType* types = ProcedureTypes(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (std::string(type) != types[i].name)
            continue;
        CScriptProcedure* procedure = types[i].create(trigger);
        procedure->LoadFromXML(element);
        return procedure;
    }
    return nullptr;
}
