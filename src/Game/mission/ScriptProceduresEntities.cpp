// The procedures that act on the level's entities, and the notification
// check through which triggers react to game events.

#include "engine/Log.h"
#include "engine/Matrix3f.h"
#include "map/VectorMap.h"
#include "mission/InfoEntity.h"
#include "mission/ScriptProcedures.h"
#include "script/NotificationNames.h"
#include "world/contracts/CapturePoint.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/ScriptEntityTypes.h"
#include "world/level/MissionHost.h"

#include <tinyxml.h>

#include <cstdlib>
#include <map>

namespace
{
// Reads the attribute as a number; a missing one, or one that does not begin
// with a number, leaves value.
void ReadAreaFloat(const TiXmlElement* area, const char* name, float& value)
{
    LeadingDecimal(area->Attribute(name), value);
}
} // namespace

// Fills the area from the first "area" child. Position is converted from drawing to world
// coordinates here, once, while radius is kept as written. Without the child, area stays
// untouched; with a child that lacks x and y, the position becomes the world point of the
// drawing's origin (0, 0).
void ReadProcArea(const TiXmlElement* proc, CTrigger& trigger, ProcArea& area)
{
    const TiXmlElement* element = proc->FirstChildElement("area");
    if (!element)
        return;
    // Only the name is stored. Callers look the entity up when they need it, so it need not exist
    // while the mission is being read.
    if (const char* nearEntity = element->Attribute("nearentity"))
        area.nearEntity = nearEntity;
    vect2f drawing(0.0f, 0.0f);
    ReadAreaFloat(element, "x", drawing.x);
    ReadAreaFloat(element, "y", drawing.y);
    ReadAreaFloat(element, "radius", area.radius);
    area.position =
        trigger.GetWorld().GetEntityWorld().GetVectorMap().GetSvgToWorldTransform().TransformPoint(drawing);
}

// --- CreateEntity --------------------------------------------------------------------------------

void CSProcCreateEntity::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcArea(element, m_trigger, m_area);
    ReadProcText(element, "type", m_entityType);
}

// Places the new entity at the named neighbour if that exists at this moment, otherwise at the
// area's own position. An unknown type is only logged, and the procedure reports true on every
// path.
std::string CSProcCreateEntity::Execute(int)
{
    IEntityWorld& world = m_trigger.GetWorld().GetEntityWorld();
    vect2f position = m_area.position;
    float radius = m_area.radius;
    if (!m_area.nearEntity.empty())
    {
        if (const CEntity* near = world.GetEntityById(m_area.nearEntity))
        {
            position = near->GetPos();
            // The neighbour's radius merely fills a gap. With a neighbour of radius 20, an area
            // radius of 0 becomes 20, while an area radius of 5 stays 5.
            if (radius == 0.0f)
                radius = near->GetRadius();
        }
    }

    // The same makers as the level scripts' CreateEntity, under the same
    // type names but for the crate's, so a kind is built one way whoever
    // asks for it.
    static const std::map<std::string, std::string> kScriptTypes = {
        {"SpawnPoint", "SpawnPoint"}, {"DummyTarget", "DummyTarget"}, {"Marker", "Marker"},
        {"Brutes", "Brutes"},         {"Turret", "Turret"},           {"CBPCrate", "BPCrate"},
    };
    // The mission's type name is the key and the maker's name the value, so "CBPCrate" is ordered
    // as "BPCrate". A new kind needs an entry here as well as a maker, or it ends in the log line
    // below.
    const auto type = kScriptTypes.find(m_entityType);
    if (type == kScriptTypes.end())
    {
        CLog::GetInstance().Printf("Trigger \"%s\": CreateEntity of unknown type \"%s\"",
                                   m_trigger.GetId().c_str(), m_entityType.c_str());
        return ProcResult(true);
    }
    ScriptEntityOrder order;
    order.world = &world;
    order.name = m_id;
    order.position = position;
    // The radius travels in the order's general value field for every kind, whatever the maker
    // does with it.
    order.value = radius;
    world.GetEntityFactory().GetScriptEntityTypes().Create(type->second, order);
    return ProcResult(true);
}

// --- acting on a named entity ---------------------------------------------------------------------

void CSProcKillEntity::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
}

std::string CSProcKillEntity::Execute(int)
{
    // The name is resolved at execution, not at load, so a binding can name an entity that became
    // known only while the mission was running.
    const std::string name = ResolveEntityName(m_id, m_binding);
    // An empty name would kill the first unnamed entity the world finds.
    if (!name.empty())
        m_trigger.GetWorld().GetEntityWorld().KillEntity(name);
    return ProcResult(true);
}

void CSProcSetVisible::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
    ReadProcFlag(element, "visible", m_visible);
}

std::string CSProcSetVisible::Execute(int)
{
    const std::string name = ResolveEntityName(m_id, m_binding);
    // The flag is turned round because the entity stores invisibility: visible="true" passes
    // false. An empty name or an entity that is not found leaves everything as it is, and the
    // procedure still reports true.
    if (CEntity* entity = name.empty() ? nullptr : m_trigger.GetWorld().GetEntityWorld().GetEntityById(name))
        entity->SetIsInvisible(!m_visible);
    return ProcResult(true);
}

void CSProcSetEntityId::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "newid", m_newId);
    ReadProcText(element, "binding", m_binding);
}

// Unlike its neighbours, this one has no id to fall back on: the entity is found solely through
// the trigger value named by m_binding, such as one stored by a CSProcGenericEntityCheck with a
// bindto. Without a binding or a stored value nothing is renamed.
std::string CSProcSetEntityId::Execute(int)
{
    if (m_binding.empty())
        return ProcResult(true);
    const std::string name = m_trigger.GetValue(m_binding);
    if (CEntity* entity = name.empty() ? nullptr : m_trigger.GetWorld().GetEntityWorld().GetEntityById(name))
        entity->SetName(m_newId);
    return ProcResult(true);
}

void CSProcSetCapPtCapturable::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
    ReadProcFlag(element, "capturable", m_capturable);
}

std::string CSProcSetCapPtCapturable::Execute(int)
{
    const std::string name = ResolveEntityName(m_id, m_binding);
    CEntity* entity = name.empty() ? nullptr : m_trigger.GetWorld().GetEntityWorld().GetEntityById(name);
    // dynamic_cast turns a null pointer into null, so an empty name, a missing entity and an
    // entity that is no capture point all skip the call in the same way.
    if (ICapturePoint* point = dynamic_cast<ICapturePoint*>(entity))
        point->SetCapturable(m_capturable);
    return ProcResult(true);
}

void CSProcShowHint::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    ReadProcText(element, "binding", m_binding);
}

std::string CSProcShowHint::Execute(int)
{
    const std::string name = ResolveEntityName(m_id, m_binding);
    CEntity* entity = name.empty() ? nullptr : m_trigger.GetWorld().GetEntityWorld().GetEntityById(name);
    // The cast covers a missing entity as well as one of another kind; in both cases no hint is
    // shown.
    if (CInfoEntity* info = dynamic_cast<CInfoEntity*>(entity))
        info->ShowHint();
    return ProcResult(true);
}

// --- the notification check -------------------------------------------------------------------------

void CSProcGenericEntityCheck::LoadFromXML(const TiXmlElement* element)
{
    CScriptProcedure::LoadFromXML(element);
    ReadProcText(element, "id", m_id);
    // The centre may be null. The types are then still parsed and unknown ones logged, but nothing
    // is subscribed, so no notification arrives by that route.
    CNotificationCenter* centre = m_trigger.GetWorld().GetEntityWorld().GetNotificationCenter();
    for (const TiXmlElement* type = element->FirstChildElement("nottype"); type;
         type = type->NextSiblingElement("nottype"))
    {
        const char* name = type->GetText();
        if (!name)
            continue;
        // Each nottype child adds one subscription, so a single check can wait for several kinds
        // of event. An unknown name is logged and skipped without affecting the others.
        const NotificationType parsed = ParseNotificationType(name);
        if (parsed == NT_NONE)
        {
            CLog::GetInstance().Printf("Trigger \"%s\": no notification type is called \"%s\"",
                                       m_trigger.GetId().c_str(), name);
            continue;
        }
        if (centre)
            Subscribe(centre, parsed);
    }
    ReadProcArea(element, m_trigger, m_area);
    ReadProcText(element, "bindto", m_bindTo);
    ReadProcText(element, "other", m_other);
}

// Runs when an event arrives, not when the trigger is evaluated. It puts the event through the
// filters in turn and, if all of them pass, records it in m_received for Execute to report later.
// The type is ignored because the subscriptions already limit which types come in.
void CSProcGenericEntityCheck::OnNotification(NotificationType, const std::string& text,
                                              const vect2f* position, const std::string& text2)
{
    vect2f centre = m_area.position;
    float radius = m_area.radius;
    if (!m_area.nearEntity.empty())
    {
        if (const CEntity* near = m_trigger.GetWorld().GetEntityWorld().GetEntityById(m_area.nearEntity))
        {
            centre = near->GetPos();
            // Here the neighbour's radius replaces the area's outright, unlike in CreateEntity:
            // with an area radius of 50 and a neighbour of radius 20, the test uses 20. If the
            // neighbour is gone, the area's own position and radius apply.
            radius = near->GetRadius();
        }
    }
    // Events that arrive while the trigger is inactive are dropped, not saved up, so activating it
    // later does not make it react to them.
    if (!m_trigger.IsActive())
        return;
    // An empty m_id or m_other matches anything. When set, m_id must equal the first text and
    // m_other the second, exactly.
    if (!m_id.empty() && m_id != text)
        return;
    if (!m_other.empty() && m_other != text2)
        return;
    // A radius of 0 switches the place test off. With a positive radius, an event that carries no
    // position is rejected, since it cannot be shown to lie inside.
    if (radius > 0.0f && (!position || !IsDistLess(*position, centre, radius)))
        return;
    // The binding is written only after every filter has passed, so a rejected event cannot
    // overwrite it. A later match does replace it, even when m_received is already set.
    if (!m_bindTo.empty())
        m_trigger.SetValue(m_bindTo, text);
    m_received = true;
}

std::string CSProcGenericEntityCheck::Execute(int)
{
    // Reading the flag does not clear it, so after one match the check keeps answering true on
    // later calls.
    return ProcResult(m_received);
}
