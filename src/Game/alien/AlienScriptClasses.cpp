// The aliens' classes as level scripts see them. The only source of the folder
// that uses luabind: every alien class a script can meet is bound here.

#include "alien/AlienClasses.h"

#include "alien/Bulwark.h"
#include "alien/Hive.h"
#include "alien/ScriptSeamHiveBoss.h"
#include "alien/ScriptSeamNecronode.h"
#include "world/ScriptClassBinding.h"

namespace
{
// The hive boss carries the spawn types its script picks from, with the same
// values as PHSpawnType.
luabind::scope BindHiveBoss(const char* name)
{
    using luabind::value;
    return ScriptEntityClassBinding<seam::CHiveBoss>(name).enum_(
        "constants")[value("ST_ZOMBIE", 0), value("ST_BRUTE", 1), value("ST_SPITTER", 2), value("ST_KAMI", 3),
                     value("ST_NONE", 4)];
}

luabind::scope BindHive(const char* name)
{
    return ScriptEntityClassBinding<CHive>(name).def("UpgradeHealth", &CHive::UpgradeHealth);
}

// The bulwark's setters chain: each returns the bulwark.
luabind::scope BindBulwark(const char* name)
{
    return ScriptEntityClassBinding<CBulwark>(name)
        .def("SetDuration", &CBulwark::SetDuration)
        .def("SetStrength", &CBulwark::SetStrength)
        .def("SetOwner", &CBulwark::SetOwner)
        .def("SetOverUnder", &CBulwark::SetOverUnder);
}
} // namespace

void RegisterAlienScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(MakeScriptEntityClass<CHive>("CHive", nullptr, &BindHive));
    classes.Register(MakeScriptEntityClass<seam::CHiveBoss>("CHiveBoss", "ToCHiveBoss", &BindHiveBoss));
    classes.Register(MakeScriptEntityClass<CBulwark>("CBulwark", "ToCBulwark", &BindBulwark));
    classes.Register(MakeScriptEntityClass<seam::CNecronode>("CNecronode", "ToCNecronode"));
}
