// The human side's classes as level scripts see them. The only source of the
// folder that uses luabind: every human class a script can meet is bound here.

#include "human/HumanClasses.h"

#include "human/Chopper.h"
#include "human/Human.h"
#include "human/PropCrate.h"
#include "human/ScriptSeamHumanBuilding.h"
#include "script/ScriptNumbers.h"
#include "world/ScriptClassBinding.h"

#include <luabind/operator.hpp>

#include <ostream>

namespace seam
{
// What tostring shows of a human building in a script.
std::ostream& operator<<(std::ostream& out, const CHumanBuilding& building)
{
    return out << "HumanBuilding("
               << "id=" << building.GetId() << ",notename=" << building.GetNoteName() << ")";
}
} // namespace seam

namespace
{
luabind::scope BindHumanBuilding(const char* name)
{
    return ScriptEntityClassBinding<seam::CHumanBuilding>(name).def(luabind::tostring(luabind::const_self));
}

// The order is a script number, read like every script integer.
void SetChopperMission(Chopper& chopper, double order, const vect2f& point, const std::string& text)
{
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
        .def("SetAmmoK", &Chopper::SetAmmoK)
        .def("SetMission", &SetChopperMission);
}
} // namespace

void RegisterHumanScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(MakeScriptEntityClass<CHuman>("CHuman", "ToCHuman"));
    classes.Register(MakeScriptEntityClass<seam::CHumanBuilding>("CHumanBuilding", "ToCHumanBuilding",
                                                                 &BindHumanBuilding));
    classes.Register(MakeScriptEntityClass<CPropCrate>("CPropCrate", "ToCPropCrate", &BindPropCrate));
    classes.Register(MakeScriptEntityClass<Chopper>("Chopper", nullptr, &BindChopper));
}
