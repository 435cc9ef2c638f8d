// The effects' classes as level scripts see them. The only source of the
// folder that uses luabind.

#include "effects/EffectClasses.h"

#include "effects/AnimationEffect.h"
#include "world/core/ScriptClassBinding.h"

namespace
{
// Each setter returns the effect, so that a script chains them.
CAnimationEffect* SetAngularVelocity(CAnimationEffect& effect, float degreesPerSecond)
{
    return effect.SetAngularVelocity(degreesPerSecond);
}

CAnimationEffect* SetScale(CAnimationEffect& effect, float scale)
{
    return effect.SetScale(scale);
}

CAnimationEffect* SetTimeGrading(CAnimationEffect& effect, float grading)
{
    return effect.SetTimeGrading(grading);
}

luabind::scope BindAnimationEffect(const char* name)
{
    return ScriptEntityClassBinding<CAnimationEffect>(name)
        .def("SetAngularVelocity", &SetAngularVelocity)
        .def("SetScale", &SetScale)
        .def("SetTimeGrading", &SetTimeGrading);
}
} // namespace

void RegisterEffectScriptClasses(CScriptClassRegistry& classes)
{
    classes.Register(
        MakeScriptEntityClass<CAnimationEffect>("CAnimationEffect", nullptr, &BindAnimationEffect));
}
