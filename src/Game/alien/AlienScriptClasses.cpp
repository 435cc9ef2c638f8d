// The aliens' classes as level scripts see them. The only source of the folder
// that uses luabind: every alien class a script can meet is bound here.

#include "alien/AlienClasses.h"

#include "alien/Bulwark.h"
#include "alien/Hive.h"
#include "alien/HiveBoss.h"
#include "alien/Necronode.h"
#include "script/ScriptNumbers.h"
#include "world/core/ScriptClassBinding.h"

namespace
{
// The hive boss carries the spawn types its script picks from, with the same
// values as PHSpawnType.
luabind::scope BindHiveBoss(const char* name)
{
    using luabind::value;
    return ScriptEntityClassBinding<CHiveBoss>(name)
        .enum_("constants")[value("ST_ZOMBIE", CHiveBoss::ST_ZOMBIE), value("ST_BRUTE", CHiveBoss::ST_BRUTE),
                            value("ST_SPITTER", CHiveBoss::ST_SPITTER), value("ST_KAMI", CHiveBoss::ST_KAMI),
                            value("ST_NONE", CHiveBoss::ST_NONE)]
        .def("SetDefensiveSpawn", &ScriptIntegers<&CHiveBoss::SetDefensiveSpawn>::Call)
        .def("SetBleeding", &CHiveBoss::SetBleeding)
        .def("SetGodMode", &CHiveBoss::SetGodMode)
        .def("SetDamageResistance", &ScriptIntegers<&CHiveBoss::SetDamageResistance>::Call)
        .def("LockMaxHPFraction", &ScriptIntegers<&CHiveBoss::LockMaxHPFraction>::Call);
}

luabind::scope BindNecronode(const char* name)
{
    return ScriptEntityClassBinding<CNecronode>(name)
        .def("SetSpawnType", &ScriptIntegers<&CNecronode::SetSpawnType>::Call)
        .def("FillSpawnCounter", &CNecronode::FillSpawnCounter);
}

luabind::scope BindHive(const char* name)
{
    return ScriptEntityClassBinding<CHive>(name).def("UpgradeHealth", &CHive::UpgradeHealth);
}

// The bulwark's setters chain: each returns the bulwark. Integer arguments
// round as the rest of the API's do (ties to even), not as luabind truncates.
luabind::scope BindBulwark(const char* name)
{
    return ScriptEntityClassBinding<CBulwark>(name)
        .def("SetDuration", &ScriptIntegers<&CBulwark::SetDuration>::Call)
        .def("SetStrength", &ScriptIntegers<&CBulwark::SetStrength>::Call)
        .def("SetOwner", &CBulwark::SetOwner)
        .def("SetOverUnder", &CBulwark::SetOverUnder);
}
} // namespace

void RegisterAlienScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(MakeScriptEntityClass<CHive>("CHive", nullptr, &BindHive));
    classes.Register(MakeScriptEntityClass<CHiveBoss>("CHiveBoss", "ToCHiveBoss", &BindHiveBoss));
    classes.Register(MakeScriptEntityClass<CBulwark>("CBulwark", "ToCBulwark", &BindBulwark));
    classes.Register(MakeScriptEntityClass<CNecronode>("CNecronode", "ToCNecronode", &BindNecronode));
}
