// The entity side of a level script's API: handles, the entity class and the
// classes scripts can cast entities to, and the enumeration classes. Entities
// reach Lua only through ScriptEntityRef, so a script that keeps one past its
// removal gets an error rather than a freed object.

#include "world/GameWorldScriptClasses.h"

#include "world/DisplayedTextHandle.h"
#include "script/ScriptNumbers.h"
#include "world/CommandType.h"
#include "world/EHandle.h"
#include "world/Entity.h"
#include "world/ScriptSeamAnimationEffect.h"
#include "world/ScriptSeamEntities.h"
#include "world/ScriptSeamHumanBuilding.h"
#include "world/WeaponType.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <ostream>

// The remedy it names is bound further down: GetHandle on an entity gives the EHandle, and GetPtr
// on that handle gives the entity back.
const char* const kScriptEntityGoneMessage =
    "the entity no longer exists: keep an EHandle across steps and call GetPtr each time";

// What tostring shows of entities in a script.
std::ostream& operator<<(std::ostream& out, const CEntity& entity)
{
    // An entity with id 7 shows as Entity(id=7).
    return out << "Entity("
               << "id=" << entity.GetId() << ")";
}

// The tostring bound on CHumanBuilding picks this overload by the static type, so a building
// pushed as a plain CEntity would print in the shorter form above.
std::ostream& operator<<(std::ostream& out, const seam::CHumanBuilding& building)
{
    // A building with id 12 and note name gate shows as HumanBuilding(id=12,notename=gate).
    return out << "HumanBuilding("
               << "id=" << building.GetId() << ",notename=" << building.GetNoteName() << ")";
}

namespace
{
// The enumeration classes: empty, carrying only their constants.
template <int> struct NamespaceEnum
{
};

// T is deduced from the pointer, so it is the caller's cast that decides which ScriptEntityRef is
// made. Passing a building as a CEntity* would wrap it as a ScriptEntityRef<CEntity>.
template <class T> void PushAs(lua_State* L, T* entity)
{
    // Leaves one new value on the Lua stack. The null case is dealt with in PushScriptEntity
    // before this is reached.
    luabind::detail::make_instance(L, ScriptEntityRef<T>(entity));
}

// --- wrappers that take the entity first: nothing happens for nil -------------

void SetVel(CEntity* entity, const vect2f& velocity)
{
    if (entity)
        entity->SetVel(velocity);
}

// The result is a plain number even for nil, so a script that must tell a missing entity from one
// at zero has to test for nil itself.
float GetHPFraction(CEntity* entity)
{
    return entity ? entity->GetHPFraction() : 0.0f;
}

void SetHPFraction(CEntity* entity, float fraction)
{
    if (entity)
        entity->SetHPFraction(fraction);
}

void DamageKill(CEntity* entity)
{
    if (entity)
        entity->DamageKill();
}

// Backs the ToC... methods. The cast looks at the object's real class, so a script may try it on
// an entity of unknown kind.
template <class T> T* CastTo(CEntity* entity)
{
    // A null entity and an entity of another class both give a null pointer, which luabind hands
    // to the script as nil. Scripts therefore test the result before they use it.
    return dynamic_cast<T*>(entity);
}

// --- the rest: a copy where the entity would hand out its own field ----------

vect2f GetPos(const CEntity& entity)
{
    // Returning by value makes the copy: a script that changes the vector it got does not move the
    // entity. Moving is left to calls such as SetVel.
    return entity.GetPos();
}

// Friendly means the same team number and nothing more. An entity of TEAM_NONE asked about
// TEAM_NONE therefore answers true.
bool GetIsFriendly(const CEntity& entity, double team)
{
    // Lua numbers are doubles, so the argument goes through ScriptInteger before it is compared
    // with the team as an int.
    return static_cast<int>(entity.GetTeam()) == ScriptInteger(team);
}

// The handle is returned by value, so the script holds its own EHandle object and can keep it
// after the entity reference has gone stale.
EHandle<CEntity> GetHandle(CEntity* entity)
{
    return EHandle<CEntity>(entity);
}

// Bound as a free function, so scripts call GetPlayerTeam() without an entity or a world object.
int ScriptPlayerTeam()
{
    // The wrapper has a different name from the function it calls. With the same name, this line
    // would find the wrapper itself and recurse.
    return GetPlayerTeam();
}

// This and the next two setters pass on the pointer the effect returns, so a script can chain
// them, as in effect:SetScale(2):SetTimeGrading(1). They take a reference, so unlike the wrappers
// above they have no nil case.
seam::CAnimationEffect* SetAngularVelocity(seam::CAnimationEffect& effect, float degreesPerSecond)
{
    return effect.SetAngularVelocity(degreesPerSecond);
}

seam::CAnimationEffect* SetScale(seam::CAnimationEffect& effect, float scale)
{
    return effect.SetScale(scale);
}

seam::CAnimationEffect* SetTimeGrading(seam::CAnimationEffect& effect, float grading)
{
    return effect.SetTimeGrading(grading);
}

// Every entity class has the single Lua base CEntity, never another entity
// class.
template <class T> luabind::class_<T, luabind::bases<CEntity>> EntityClass(const char* name)
{
    // With CEntity as base, a method bound there, such as GetHPFraction, is found on each of these
    // classes too. A method bound on one of them is not shared with the others, even where the C++
    // classes are related.
    return luabind::class_<T, luabind::bases<CEntity>>(name);
}
} // namespace

// Pushes exactly one value, nil for a null entity. The first cast that succeeds wins, so a class
// derived from another one in the chain has to be tested before its base, or its objects would
// arrive as the base. An entity that matches none of them arrives as plain CEntity. A class added
// here also needs its registration in ScriptClassesEntities, because luabind can't make an
// instance of a class it doesn't know.
void PushScriptEntity(lua_State* L, CEntity* entity)
{
    // The most derived class scripts know, so that a marine arrives with the
    // marine's methods as well as the entity's.
    if (!entity)
        lua_pushnil(L);
    else if (auto* effect = dynamic_cast<seam::CAnimationEffect*>(entity))
        PushAs(L, effect);
    else if (auto* crate = dynamic_cast<seam::CPropCrate*>(entity))
        PushAs(L, crate);
    else if (auto* building = dynamic_cast<seam::CHumanBuilding*>(entity))
        PushAs(L, building);
    else if (auto* human = dynamic_cast<seam::CHuman*>(entity))
        PushAs(L, human);
    else if (auto* node = dynamic_cast<seam::CNecronode*>(entity))
        PushAs(L, node);
    else if (auto* bulwark = dynamic_cast<seam::CBulwark*>(entity))
        PushAs(L, bulwark);
    else if (auto* boss = dynamic_cast<seam::CHiveBoss*>(entity))
        PushAs(L, boss);
    else if (auto* hive = dynamic_cast<seam::CHive*>(entity))
        PushAs(L, hive);
    else if (auto* point = dynamic_cast<seam::CCapturePoint*>(entity))
        PushAs(L, point);
    else if (auto* chopper = dynamic_cast<seam::Chopper*>(entity))
        PushAs(L, chopper);
    else
        PushAs(L, entity);
}

// Builds a description only; nothing is registered until the caller places the returned scope
// inside module(L)[...].
luabind::scope ScriptClassDisplayedTextHandle()
{
    using namespace luabind;
    // The default constructor lets a script create an empty handle with DisplayedTextHandle() and
    // keep it in a variable of its own.
    return class_<DisplayedTextHandle>("DisplayedTextHandle")
        .def(constructor<>())
        .def("ClearText", &DisplayedTextHandle::ClearText)
        .def("Reset", &DisplayedTextHandle::Reset);
}

luabind::scope ScriptClassesEntities()
{
    using namespace luabind;
    using Handle = EHandle<CEntity>;
    // CEntity comes before the classes that name it as their base: the
    // binding library copies a base's methods when a class is registered.
    scope classes = class_<Handle>("EHandle")
                        .def(constructor<>())
                        .def("GetIsValid", &Handle::GetIsValid)
                        .def("Set", &Handle::Set)
                        .def("Clear", &Handle::Clear)
                        .def("GetWasValid", &Handle::GetWasValid)
                        .def("GetPtr", &Handle::GetPtr);
    // The comma is luabind's overloaded operator: it appends each registration to classes in
    // place, which is why the result of the statement can be dropped. The order written here is
    // the order of registration. Each NamespaceEnum needs its own number, since the number is what
    // makes it a distinct C++ type for luabind. The word constants is just a label: scripts read
    // PHSpawnType.ST_KAMI and get 3. CHiveBoss repeats the PHSpawnType values, so a change to one
    // list belongs in the other.
    classes,
        class_<CEntity>("CEntity")
            .def("GetId", &CEntity::GetId)
            .def("GetPos", &GetPos)
            .def("GetRadius", &CEntity::GetRadius)
            .def("SetVel", &SetVel)
            .def("ApplyImpulse", &CEntity::ApplyImpulse)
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
            .def("ToCHuman", &CastTo<seam::CHuman>)
            .def("ToCHumanBuilding", &CastTo<seam::CHumanBuilding>)
            .def("ToCHiveBoss", &CastTo<seam::CHiveBoss>)
            .def("ToCBulwark", &CastTo<seam::CBulwark>)
            .def("ToCNecronode", &CastTo<seam::CNecronode>)
            .def("ToCPropCrate", &CastTo<seam::CPropCrate>)
            .def("ToCCapturePoint", &CastTo<seam::CCapturePoint>)
            .def(tostring(const_self)),
        EntityClass<seam::CAnimationEffect>("CAnimationEffect")
            .def("SetAngularVelocity", &SetAngularVelocity)
            .def("SetScale", &SetScale)
            .def("SetTimeGrading", &SetTimeGrading),
        EntityClass<seam::CPropCrate>("CPropCrate"),
        EntityClass<seam::CHumanBuilding>("CHumanBuilding").def(tostring(const_self)),
        EntityClass<seam::CHuman>("CHuman"), EntityClass<seam::CNecronode>("CNecronode"),
        EntityClass<seam::CBulwark>("CBulwark"),
        EntityClass<seam::CHiveBoss>("CHiveBoss")
            .enum_("constants")[value("ST_ZOMBIE", 0), value("ST_BRUTE", 1), value("ST_SPITTER", 2),
                                value("ST_KAMI", 3), value("ST_NONE", 4)],
        EntityClass<seam::CHive>("CHive"), EntityClass<seam::CCapturePoint>("CCapturePoint"),
        EntityClass<seam::Chopper>("Chopper"), def("GetPlayerTeam", &ScriptPlayerTeam),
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
            .enum_("constants")[value("CT_INVALID", CT_INVALID), value("CT_MOVE", CT_MOVE),
                                value("CT_ATTACK", CT_ATTACK), value("CT_ATTACKMOVE", CT_ATTACKMOVE),
                                value("CT_STOP", CT_STOP), value("CT_REST", CT_REST),
                                value("CT_GRENADE", CT_GRENADE), value("CT_RECYCLE", CT_RECYCLE),
                                value("CT_ACTIVATE", CT_ACTIVATE)];
    // The caller must still put this chain into module(L)[...], as RegisterScriptApi does with the
    // world class.
    return classes;
}
