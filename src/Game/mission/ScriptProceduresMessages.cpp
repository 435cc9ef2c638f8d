// The procedures that talk to the player: objectives, announcements,
// dialogue texts, HUD visibility and highlights, and edge pointers.

#include "engine/Log.h"
#include "mission/ScriptProcedures.h"
#include "world/contracts/DialogueManager.h"
#include "world/contracts/ObjectiveManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"
#include "world/core/WorldServices.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/MissionHost.h"

#include <tinyxml.h>

namespace
{
// Leaves status as the caller set it when the element has no status or an empty one, so each
// procedure's own default survives.
void ReadObjectiveStatus(const TiXmlElement* element, int& status)
{
    std::string name;
    ReadProcText(element, "status", name);
    if (!name.empty())
        status = ParseObjectiveStatus(name);
}

// Returns null, after logging, when the level has no objective manager. Both objective procedures
// then do nothing and still report true.
IObjectiveManager* ObjectivesOf(const CTrigger& trigger)
{
    IObjectiveManager* objectives =
        trigger.GetWorld().GetEntityWorld().GetServices().Find<IObjectiveManager>();
    if (!objectives)
        CLog::GetInstance().Printf("Trigger \"%s\": the level has no objectives", trigger.GetId().c_str());
    return objectives;
}
} // namespace

// --- objectives ---------------------------------------------------------------------------------

void CSProcAddObjective::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "text", m_text);
    // The tracker's name is the element's text and the resolution is its attribute. Either can be
    // missing without affecting the other; GetResolution deals with the incomplete pairs.
    if (const TiXmlElement* tracker = element->FirstChildElement("tracker"))
    {
        if (const char* name = tracker->GetText())
            m_tracker = name;
        if (const char* resolution = tracker->Attribute("resolution"))
            m_resolution = resolution;
    }
    ReadObjectiveStatus(element, m_status);
    ReadProcFlag(element, "display", m_display);
}

// Gives the factor handed over with the tracker. It is 1 unless both a tracker and a resolution
// were read: a resolution of "10" with no tracker yields 1, and with one yields 10. The text is
// parsed on each call because m_resolution keeps it as a string.
float CSProcAddObjective::GetResolution() const
{
    if (m_tracker.empty() || m_resolution.empty())
        return 1.0f;
    // As read; the objective list guards its division itself.
    return LeadingFloat(m_resolution.c_str());
}

std::string CSProcAddObjective::Execute(int)
{
    if (IObjectiveManager* objectives = ObjectivesOf(m_trigger))
        objectives->AddObjective(m_id, m_text, m_status, m_tracker, GetResolution());
    return ProcResult(true);
}

void CSProcChangeObjective::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadObjectiveStatus(element, m_status);
    ReadProcFlag(element, "display", m_display);
}

std::string CSProcChangeObjective::Execute(int)
{
    // The objective is addressed by id alone, so m_id has to match the one given to
    // CSProcAddObjective.
    if (IObjectiveManager* objectives = ObjectivesOf(m_trigger))
        objectives->ChangeObjectiveStatus(m_id, m_status);
    return ProcResult(true);
}

// --- announcements and dialogue --------------------------------------------------------------------

void CSProcCreateAnnouncement::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "text", m_text);
}

std::string CSProcCreateAnnouncement::Execute(int)
{
    m_trigger.GetWorld().GetHudLink().AddAnnouncement(m_text);
    return ProcResult(true);
}

// Joins all "text" children into one string with line breaks, so a speech of several lines is
// shown as one text, not as several in a row. "A" and "B" become "A\nB", stored as a single entry
// of m_texts.
void CSProcSpeech::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "name", m_name);
    ReadProcText(element, "icon", m_icon);
    ReadProcFlag(element, "interrupt", m_interrupt);
    std::string joined;
    for (const TiXmlElement* text = element->FirstChildElement("text"); text;
         text = text->NextSiblingElement("text"))
    {
        // The break goes in only once something has been collected, so empty elements at the start
        // leave no trace. One in the middle leaves a blank line: "A", an empty element and "B"
        // give "A\n\nB".
        if (!joined.empty())
            joined += '\n';
        if (const char* line = text->GetText())
            joined += line;
    }
    // A speech without any words adds no entry, so Execute does not open an empty text.
    if (!joined.empty())
        m_texts.push_back(joined);
}

std::string CSProcSpeech::Execute(int)
{
    IDialogueManager* dialogue = m_trigger.GetWorld().GetEntityWorld().GetServices().Find<IDialogueManager>();
    if (!dialogue)
    {
        // With no dialogue manager the words go to the log instead, and the procedure reports true
        // so that the trigger is not held up.
        for (const std::string& text : m_texts)
            CLog::GetInstance().Printf("Speech without a dialogue manager: %s", text.c_str());
        return ProcResult(true);
    }
    // Clearing has to come before the loop; afterwards it would remove the speech's own text as
    // well. Without interrupt, texts already with the manager are left to it.
    if (m_interrupt)
        dialogue->ClearText();
    for (const std::string& text : m_texts)
        dialogue->ShowText(text, std::string());
    return ProcResult(true);
}

// --- the HUD --------------------------------------------------------------------------------------

void CSProcSetUIVisibility::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcFlag(element, "visible", m_visible);
    // One flag serves all the listed ids. Empty id elements are skipped, and with no ids Execute
    // changes nothing.
    for (const TiXmlElement* id = element->FirstChildElement("id"); id; id = id->NextSiblingElement("id"))
        if (const char* name = id->GetText())
            m_ids.push_back(name);
}

std::string CSProcSetUIVisibility::Execute(int)
{
    CWorldHudLink& hud = m_trigger.GetWorld().GetHudLink();
    for (const std::string& id : m_ids)
        hud.SetUIVisibility(id, m_visible);
    return ProcResult(true);
}

void CSProcHilightUI::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "eleid", m_eleId);
    ReadProcText(element, "subid", m_subId);
    ReadProcFlag(element, "visible", m_visible);
}

std::string CSProcHilightUI::Execute(int)
{
    // The same frame, under the same name, as the level scripts' highlight,
    // but a part is looked for in a group only.
    m_trigger.GetWorld().GetHudLink().SetUIHighlight(m_eleId, m_subId, m_visible,
                                                     CWorldHudLink::HP_GROUP_ONLY);
    return ProcResult(true);
}

// --- edge pointers ----------------------------------------------------------------------------------

void CSProcCreateTrainingArrow::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
    ReadProcText(element, "type", m_pointerType);
}

std::string CSProcCreateTrainingArrow::Execute(int)
{
    IEntityWorld& world = m_trigger.GetWorld().GetEntityWorld();
    // The target is looked up on each execution, by id or binding. If it is not there, no pointer
    // is made, and nothing tries again later because the procedure reports true.
    if (CEntity* target = world.GetEntityById(ResolveEntityName(m_id, m_binding)))
        world.AddPointerNotice(target, ParsePointerType(m_pointerType));
    return ProcResult(true);
}

void CSProcRemoveTrainingArrow::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
    ReadProcText(element, "type", m_pointerType);
}

std::string CSProcRemoveTrainingArrow::Execute(int)
{
    IMissionHost& world = m_trigger.GetWorld();
    // The pointer is named by its entity and type, the same pair that CSProcCreateTrainingArrow
    // hands over, so both procedures need matching settings. The name is resolved afresh: if the
    // binding has changed in between, it leads to a different entity. A target that no longer
    // exists is skipped.
    if (CEntity* target = world.GetEntityWorld().GetEntityById(ResolveEntityName(m_id, m_binding)))
        world.GetHudLink().RemovePointerNotice(target, ParsePointerType(m_pointerType));
    return ProcResult(true);
}
