// The entity side of a level script's API: handles, the entity class with the
// casts to the classes the subsystem folders register, those classes, and the
// enumeration classes. Entities reach Lua only through ScriptEntityRef, so a
// script that keeps one past its removal gets an error rather than a freed
// object.

#include "world/level/GameWorldScriptClasses.h"

#include "engine/CheckedNumber.h"
#include "world/contracts/DisplayedTextHandle.h"
#include "script/ScriptNumbers.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"
#include "world/core/Entity.h"
#include "world/core/ScriptClassBinding.h"
#include "world/core/ScriptClassRegistry.h"
#include "world/core/WeaponType.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cmath>
#include <ostream>

const char* const kScriptEntityGoneMessage =
    "the entity no longer exists: keep an EHandle across steps and call GetPtr each time";

// What tostring shows of entities in a script.
std::ostream& operator<<(std::ostream& out, const CEntity& entity)
{
    return out << "Entity("
               << "id=" << entity.GetId() << ")";
}

namespace
{
// The enumeration classes: empty, carrying only their constants.
template <int> struct NamespaceEnum
{
};

// Where a script state keeps the registry its entity classes came from, so
// that every push in that state picks among the same classes it bound. Only
// the address counts: it is the key in the state's registry table.
char boundClassesKey = 0;

const CScriptClassRegistry* BoundClasses(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &boundClassesKey);
    const auto* classes = static_cast<const CScriptClassRegistry*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return classes;
}

// --- wrappers that take the entity first: nothing happens for nil -------------

// A velocity that is not finite would carry the entity to no position at all.
bool IsFinite(const vect2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

void SetVel(CEntity* entity, const vect2f& velocity)
{
    if (entity && IsFinite(velocity))
        entity->SetVel(velocity);
}

void ApplyImpulse(CEntity* entity, const vect2f& impulse)
{
    if (entity && IsFinite(impulse))
        entity->ApplyImpulse(impulse);
}

float GetHPFraction(CEntity* entity)
{
    return entity ? entity->GetHPFraction() : 0.0f;
}

void SetHPFraction(CEntity* entity, double fraction)
{
    if (entity)
        entity->SetHPFraction(CheckedFloat(fraction));
}

void DamageKill(CEntity* entity)
{
    if (entity)
        entity->DamageKill();
}

// --- the rest: a copy where the entity would hand out its own field ----------

vect2f GetPos(const CEntity& entity)
{
    return entity.GetPos();
}

bool GetIsFriendly(const CEntity& entity, double team)
{
    return static_cast<int>(entity.GetTeam()) == ScriptInteger(team);
}

EHandle<CEntity> GetHandle(CEntity* entity)
{
    return EHandle<CEntity>(entity);
}

int ScriptPlayerTeam()
{
    return GetPlayerTeam();
}

} // namespace

void PushScriptEntity(lua_State* L, CEntity* entity)
{
    // The most derived class scripts know, so that a marine arrives with the
    // marine's methods as well as the entity's.
    if (!entity)
    {
        lua_pushnil(L);
        return;
    }
    if (const CScriptClassRegistry* classes = BoundClasses(L))
    {
        if (const ScriptEntityClass* known = classes->FindClassOf(entity))
        {
            known->push(L, entity);
            return;
        }
    }
    PushScriptEntityAs(L, entity);
}

luabind::scope ScriptClassDisplayedTextHandle()
{
    using namespace luabind;
    return class_<DisplayedTextHandle>("DisplayedTextHandle")
        .def(constructor<>())
        .def("ClearText", &DisplayedTextHandle::ClearText)
        .def("Reset", &DisplayedTextHandle::Reset);
}

void RegisterScriptClassesEntities(lua_State* L, const CScriptClassRegistry& classes)
{
    using namespace luabind;
    using Handle = EHandle<CEntity>;
    class_<CEntity> entity("CEntity");
    entity.def("GetId", &CEntity::GetId)
        .def("GetPos", &GetPos)
        .def("GetRadius", &CEntity::GetRadius)
        .def("SetVel", &SetVel)
        .def("ApplyImpulse", &ApplyImpulse)
        .def("GetHPFraction", &GetHPFraction)
        .def("SetHPFraction", &SetHPFraction)
        .def("DamageKill", &DamageKill)
        .def("Kill", &CEntity::Kill)
        .def("SetDamageLimiterRate", &CEntity::SetDamageLimiterRate)
        .def("ApplyInvulnerability", &ScriptIntegers<&CEntity::ApplyInvulnerability>::Call)
        .def("RemoveInvulnerability", &CEntity::RemoveInvulnerability)
        .def("GetIsInvulnerable", &CEntity::GetIsInvulnerable)
        .def("GetIsInvulAlmostOver", &CEntity::GetIsInvulAlmostOver)
        .def("SetIsInvisible", &CEntity::SetIsInvisible)
        .def("GetNotable", &CEntity::GetNotable)
        .def("GetBuilding", &CEntity::GetBuilding)
        .def("GetIsFriendly", &GetIsFriendly)
        .def("GetHandle", &GetHandle)
        .def(tostring(const_self));
    // The casts of the registered classes are methods of every entity. The
    // cast gives the entity back as a CEntity pointer, which reaches Lua
    // through PushScriptEntity as the class it was cast to (or one derived
    // from it); nil when it is not one.
    for (const ScriptEntityClass& known : classes.GetClasses())
        if (known.castName)
            entity.def(known.castName, known.cast);

    // CEntity comes before the classes that name it as their base: the
    // binding library copies a base's methods, casts included, when a class
    // is registered.
    scope all = class_<Handle>("EHandle")
                    .def(constructor<>())
                    .def("GetIsValid", &Handle::GetIsValid)
                    .def("Set", &Handle::Set)
                    .def("Clear", &Handle::Clear)
                    .def("GetWasValid", &Handle::GetWasValid)
                    .def("GetPtr", &Handle::GetPtr);
    all, entity;
    for (const ScriptEntityClass& known : classes.GetClasses())
        all, known.bind(known.name);
    all, def("GetPlayerTeam", &ScriptPlayerTeam),
        class_<NamespaceEnum<0>>("Entity_TeamId")
            .enum_("constants")[value("TEAM_BLUE", TEAM_BLUE), value("TEAM_RED", TEAM_RED),
                                value("TEAM_NONE", TEAM_NONE)],
        class_<NamespaceEnum<1>>("EntityArranger_EBType")
            .enum_("constants")[value("BT_MORTAR", 0), value("BT_MEDIPOD", 1), value("BT_TURRET", 2),
                                value("BT_MEDICENT", 3), value("BT_NECRONODE", 4), value("BT_HARDPOINT", 5),
                                value("BT_HARDPOINT_GUARDS", 6), value("BT_SIEGE", 7),
                                value("BT_HARDPOINT_MIMICS", 8)],
        class_<NamespaceEnum<2>>("PHSpawnType")
            .enum_("constants")[value("ST_ZOMBIE", 0), value("ST_BRUTE", 1), value("ST_SPITTER", 2),
                                value("ST_KAMI", 3), value("ST_NONE", 4)],
        // There never was an order 5.
        class_<NamespaceEnum<3>>("ChopperOrder")
            .enum_("constants")[value("CO_AIRSTRIKE_MISSILE", 0), value("CO_AIRSTRIKE_CANNON", 1),
                                value("CO_FLYBY", 2), value("CO_DELIVERY", 3), value("CO_HOVER", 4),
                                value("CO_RETURN", 6)],
        class_<NamespaceEnum<4>>("WeaponType")
            .enum_(
                "constants")[value("WT_NONE", WT_NONE), value("WT_AUTORIFLE", WT_AUTORIFLE),
                             value("WT_FUSIONRIFLE", WT_FUSIONRIFLE), value("WT_SNIPERRIFLE", WT_SNIPERRIFLE),
                             value("WT_FLAMETHROWER", WT_FLAMETHROWER), value("WT_SABOTEUR", WT_SABOTEUR),
                             value("WT_MEDIC", WT_MEDIC), value("WT_MINIGUN", WT_MINIGUN),
                             value("WT_OFFICER", WT_OFFICER)],
        class_<NamespaceEnum<5>>("ICommandable")
            .enum_(
                "constants")[value("CT_INVALID", ICommandable::CT_INVALID),
                             value("CT_MOVE", ICommandable::CT_MOVE),
                             value("CT_ATTACK", ICommandable::CT_ATTACK),
                             value("CT_ATTACKMOVE", ICommandable::CT_ATTACKMOVE),
                             value("CT_STOP", ICommandable::CT_STOP), value("CT_REST", ICommandable::CT_REST),
                             value("CT_GRENADE", ICommandable::CT_GRENADE),
                             value("CT_RECYCLE", ICommandable::CT_RECYCLE),
                             value("CT_ACTIVATE", ICommandable::CT_ACTIVATE)];
    module(L)[all];

    lua_pushlightuserdata(L, const_cast<CScriptClassRegistry*>(&classes));
    lua_rawsetp(L, LUA_REGISTRYINDEX, &boundClassesKey);
}
