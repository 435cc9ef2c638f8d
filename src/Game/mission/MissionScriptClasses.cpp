// The mission's classes as level scripts see them. The only source of the
// folder that uses luabind.

#include "mission/MissionClasses.h"

#include "mission/ScriptSeamCapturePoint.h"
#include "world/ScriptClassBinding.h"

void RegisterMissionScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(MakeScriptEntityClass<seam::CCapturePoint>("CCapturePoint", "ToCCapturePoint"));
}
