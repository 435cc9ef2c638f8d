/*
 * Turns a trigger file's element into a ready procedure and supplies the text and number readers
 * its parameters go through. CreateScriptProcedure matches the "type" attribute against a fixed
 * table, constructs the class found there and then loads it from the same element. The ReadProc
 * functions fetch a child's text and convert it, writing to the caller's variable only when there
 * is text, so defaults must be set before loading.
 */
#include "mission/ScriptProcedure.h"

#include "engine/XmlValue.h"
#include "mission/ScriptProcedures.h"
#include "mission/Trigger.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>

void CScriptProcedure::LoadFromXML(const TiXmlElement* element)
{
    if (const char* type = element->Attribute("type"))
        m_type = type;
}

std::string CScriptProcedure::ResolveEntityName(const std::string& id, const std::string& binding) const
{
    // The binding is looked up anew on each call and nothing is cached here, so a later change of
    // the trigger's value is picked up.
    return binding.empty() ? id : m_trigger.GetValue(binding);
}

int LeadingInt(const char* text)
{
    if (!text)
        return 0;
    const long value = std::strtol(text, nullptr, 10);
    // Clamped because a long may be wider than an int: "3000000000" gives INT_MAX instead of
    // wrapping to a negative number.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool LeadingDecimal(const char* text, float& value)
{
    if (!text)
        return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    auto digits = [&p]()
    {
        const char* from = p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        return p != from;
    };
    bool any = digits();
    if (*p == '.')
    {
        ++p;
        // digits() must come first: with "any" in front, "1.5" would skip the call, leave p after
        // the point and read as 1.
        any = digits() || any;
    }
    if (!any)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        const char* mantissaEnd = p;
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        // An "e" with no digits after it is no exponent: "3em" steps back to just after the 3 and
        // reads 3.
        if (!digits())
            p = mantissaEnd;
    }
    // Only the span read goes to the library, which would take a hex or an
    // infinity beyond it.
    const std::string number(start, p);
    const double read = std::strtod(number.c_str(), nullptr);
    // Clamped while still a double, since converting one beyond a float's range is undefined;
    // "1e999" becomes FLT_MAX.
    value = static_cast<float>(
        std::max(-static_cast<double>(FLT_MAX), std::min(static_cast<double>(FLT_MAX), read)));
    return true;
}

float LeadingFloat(const char* text)
{
    float value = 0.0f;
    // The result can be ignored: on failure value keeps its 0.
    LeadingDecimal(text, value);
    return value;
}

void ReadProcText(const TiXmlElement* proc, const char* name, std::string& value)
{
    if (const char* text = XmlChildText(proc, name))
        value = text;
}

void ReadProcFlag(const TiXmlElement* proc, const char* name, bool& value)
{
    // Any other text, such as "True" or "1", sets false even where the default was true.
    if (const char* text = XmlChildText(proc, name))
        value = std::string(text) == "true";
}

void ReadProcInt(const TiXmlElement* proc, const char* name, int& value)
{
    // Text without a leading number overwrites the default with 0.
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

// Gives every constructor the same plain function signature, as a constructor's own address cannot
// be taken.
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
    // A procedure class can be named by a trigger file only once it has an entry here.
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
        // Loading waits until construction is done, because a virtual call from the base
        // constructor would not reach the subclass's reader.
        procedure->LoadFromXML(element);
        return procedure;
    }
    return nullptr;
}
