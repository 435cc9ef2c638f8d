// The human side's classes as level scripts see them. The only source of the
// folder that uses luabind: every human class a script can meet is bound here.

#include "human/HumanClasses.h"

#include "human/Chopper.h"
#include "human/Human.h"
#include "human/HumanBuilding.h"
#include "human/PropCrate.h"
#include "script/ScriptNumbers.h"
#include "world/core/ScriptClassBinding.h"
#include "world/core/WeaponType.h"

#include <luabind/operator.hpp>

#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

// What tostring shows of a human building in a script.
std::ostream& operator<<(std::ostream& out, const CHumanBuilding& building)
{
    return out << "HumanBuilding("
               << "id=" << building.GetId() << ",notename=" << building.GetNoteName() << ")";
}

namespace
{
bool GetBuildingIsRecyclable(const CHumanBuilding& building)
{
    return building.GetRecycling().GetIsRecyclable();
}

luabind::scope BindHumanBuilding(const char* name)
{
    return ScriptEntityClassBinding<CHumanBuilding>(name)
        .def("CompleteBuilding", &CHumanBuilding::CompleteBuilding)
        .def("GetIsRecyclable", &GetBuildingIsRecyclable)
        .def("SetConstructionMultiplier", &ScriptIntegers<&CHumanBuilding::SetConstructionMultiplier>::Call)
        .def(luabind::tostring(luabind::const_self));
}

// --- the marine ----------------------------------------------------------------------------
// Orders naming an entity need one: nil would leave the marine chasing
// nothing, so those calls do nothing for nil.

// A number that names no weapon class would leave the marine with a type no
// table knows: the script hears of it instead.
void SetMarineWeaponType(CHuman& marine, double weaponType)
{
    const int type = ScriptInteger(weaponType);
    if (type < WT_NONE || type > WT_OFFICER)
        throw std::runtime_error("SetWeaponType: " + std::to_string(type) + " is no WeaponType");
    marine.SetWeaponType(type);
}

int GetMarineWeaponType(const CHuman& marine)
{
    return marine.GetWeaponType();
}

bool GetMarineIsBusy(const CHuman& marine)
{
    return marine.GetIsActivating();
}

bool GetMarineIsPlayerControlled(const CHuman& marine)
{
    return marine.GetIsPlayerControlled();
}

void SetMarineIsCrateWeapon(CHuman& marine, bool crate)
{
    marine.SetIsCrateWeapon(crate);
}

void MarineCommandFocusAttack(CHuman& marine, CEntity* target, const vect2f& position)
{
    if (target)
        marine.CommandFocusAttack(target, position);
}

void MarineCommandAssaultTo(CHuman& marine, const vect2f& position)
{
    marine.CommandAssaultTo(position);
}

// The order goes through the marine's command interface, as the player's
// do, with a target list of the one target (an empty handle for nil).
void MarineSendCommand(CHuman& marine, double type, const vect2f& position, CEntity* target, bool queue)
{
    const std::vector<EHandle<>> targets{EHandle<>(target)};
    marine.IssueCommand(ICommandable::ToCommandType(ScriptInteger(type)), position, targets, queue);
}

// A marine walks at his speed times this. A step never carries him past the
// point he walks to, so any multiple a float holds is safe; what is no number,
// or past a float's range, would not even convert.
void SetMarineSpeedMultiple(CHuman& marine, double multiple)
{
    if (!(std::fabs(multiple) <= std::numeric_limits<float>::max()))
        return;
    marine.SetSpeedMultiple(static_cast<float>(multiple));
}

luabind::scope BindMarine(const char* name)
{
    return ScriptEntityClassBinding<CHuman>(name)
        .def("MakeHero", &CHuman::MakeHero)
        .def("GetIsIdle", &CHuman::GetIsIdle)
        .def("GetIsBusy", &GetMarineIsBusy)
        .def("GetIsPlayerControlled", &GetMarineIsPlayerControlled)
        .def("GetIsInfested", &CHuman::GetIsInfested)
        .def("SetSpeedMultiple", &SetMarineSpeedMultiple)
        .def("SetPoisonResistance", &ScriptIntegers<&CHuman::SetPoisonResistance>::Call)
        .def("SetDegeneration", &CHuman::SetDegeneration)
        .def("SetGodMode", &CHuman::SetGodMode)
        .def("SetIsCrateWeapon", &SetMarineIsCrateWeapon)
        .def("SetWeaponType", &SetMarineWeaponType)
        .def("GetWeaponType", &GetMarineWeaponType)
        .def("AddTeammate", &CHuman::AddTeammate)
        .def("CommandFocusAttack", &MarineCommandFocusAttack)
        .def("CommandProtect", &CHuman::CommandProtect)
        .def("CommandActivate", &CHuman::CommandActivate)
        .def("CommandAssaultTo", &MarineCommandAssaultTo)
        .def("SendCommand", &MarineSendCommand);
}

// --- the chopper ------------------------------------------------------------------------------
// The order is a script number, read like every script integer.
void SetChopperMission(Chopper& chopper, double order, const vect2f& point, const std::string& text)
{
    // The chopper flies to the point: one that is not finite has no way there.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return;
    chopper.SetMission(ScriptInteger(order), point, text);
}

luabind::scope BindPropCrate(const char* name)
{
    return ScriptEntityClassBinding<CPropCrate>(name)
        .def("SetCrateDrag", &CPropCrate::SetCrateDrag)
        .def("SetActivation", &CPropCrate::SetActivation)
        .def("AttachTo", &CPropCrate::AttachTo)
        .def("DetachActivator", &CPropCrate::DetachActivator)
        .def("GetAttachedActivator", &CPropCrate::GetAttachedActivator);
}

luabind::scope BindChopper(const char* name)
{
    return ScriptEntityClassBinding<Chopper>(name)
        .def("SetAmmoK", &ScriptIntegers<&Chopper::SetAmmoK>::Call)
        .def("SetMission", &SetChopperMission);
}
} // namespace

void RegisterHumanScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(MakeScriptEntityClass<CHuman>("CHuman", "ToCHuman", &BindMarine));
    classes.Register(
        MakeScriptEntityClass<CHumanBuilding>("CHumanBuilding", "ToCHumanBuilding", &BindHumanBuilding));
    classes.Register(MakeScriptEntityClass<CPropCrate>("CPropCrate", "ToCPropCrate", &BindPropCrate));
    classes.Register(MakeScriptEntityClass<Chopper>("Chopper", nullptr, &BindChopper));
}
