// The mission's classes as level scripts see them. The only source of the
// folder that uses luabind.

#include "mission/CapturePoint.h"
#include "mission/MissionClasses.h"
#include "world/core/ScriptClassBinding.h"

namespace
{
luabind::scope BindCapturePoint(const char* name)
{
    return ScriptEntityClassBinding<CCapturePoint>(name).def("IsLocked", &CCapturePoint::IsLocked);
}
} // namespace

void RegisterMissionScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(
        MakeScriptEntityClass<CCapturePoint>("CCapturePoint", "ToCCapturePoint", &BindCapturePoint));
}
