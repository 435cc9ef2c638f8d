#include "script/ScriptValueBindings.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "engine/Vect2f.h"
#include "platform/SteamAchievements.h"
#include "script/ScriptNumbers.h"

#include <luabind/luabind.hpp>
#include <luabind/operator.hpp>

#include <cmath>
#include <ostream>

// What tostring shows of a vector in a script: "vect2f(x, y)" in the
// stream's six-digit form.
std::ostream& operator<<(std::ostream& out, const vect2f& v)
{
    return out << "vect2f(" << v.x << ", " << v.y << ")";
}

namespace
{
bool RandomBool(float probability)
{
    return CRandomGenerator::GetInstance().GetBool(probability);
}

int RandomRangeInt(double low, double high)
{
    return CRandomGenerator::GetInstance().GetRangeInt(ScriptInteger(low), ScriptInteger(high));
}

float RandomRange(float low, float high)
{
    return CRandomGenerator::GetInstance().GetRange(low, high);
}

float Heading(const vect2f& v)
{
    return v.GetAngle();
}

float AngleBetween(const vect2f& v, const vect2f& other)
{
    return v.GetAngle(other);
}

void ReportAudioEvent(const std::string& name)
{
    CAudioEngine::GetInstance().PlaySoundEvent(name);
}

void ReportAudioEventAt(const std::string& name, const vect2f& position)
{
    CAudioEngine::GetInstance().PlaySoundEventAt(name, position);
}
} // namespace

luabind::scope ScriptRandomFunctions()
{
    using namespace luabind;
    scope functions = def("GetRandomBool", &RandomBool);
    functions, def("GetRandomRangeInt", &RandomRangeInt), def("GetRandomRange", &RandomRange);
    return functions;
}

luabind::scope ScriptClassVect2f()
{
    using namespace luabind;
    scope functions = def("IsDistLess", &IsDistLess);
    functions, def("MakeInfinite", &MakeInfinite), def("MakePolar", &MakePolar),
        // A value class: Lua holds copies, and the methods that change the
        // vector return a further copy.
        class_<vect2f>("vect2f")
            .def(constructor<>())
            .def(constructor<float, float>())
            .def(constructor<const vect2f&>())
            .def_readwrite("x", &vect2f::x)
            .def_readwrite("y", &vect2f::y)
            .def("Set", &vect2f::Set)
            .def("Floor", &vect2f::Floor)
            .def("Normalize", &vect2f::Normalize)
            .def("Rotate90CCW", &vect2f::Rotate90CCW)
            .def("Rotate90CW", &vect2f::Rotate90CW)
            .def("Rotate90", &vect2f::Rotate90)
            .def("Rotate", static_cast<vect2f (vect2f::*)(float)>(&vect2f::Rotate))
            .def("Rotate", static_cast<vect2f (vect2f::*)(vect2f)>(&vect2f::Rotate))
            .def("Dot", &vect2f::Dot)
            .def("Perp", &vect2f::Perp)
            .def("Length", &vect2f::Length)
            .def("FLength", &vect2f::FLength)
            .def("InvLength", &vect2f::InvLength)
            .def("LengthSq", &vect2f::LengthSq)
            .def("GetAngle", &Heading)
            .def("GetAngle", &AngleBetween)
            .def("GetIsNan", &vect2f::GetIsNan)
            .def("GetIsInfinite", &vect2f::GetIsInfinite)
            .def(const_self == const_self)
            .def(const_self + const_self)
            .def(const_self - const_self)
            .def(const_self * float())
            .def(const_self / float())
            .def(tostring(const_self));
    return functions;
}

luabind::scope ScriptAudioEngine()
{
    using namespace luabind;
    // The handles are dropped: a script's sounds play to their end.
    return namespace_("AudioEngine")[def("ReportAudioEvent", &ReportAudioEvent),
                                     def("ReportAudioEvent", &ReportAudioEventAt)];
}

namespace
{
// The developer's wipe of every achievement, as a debug run offers it.
bool ResetAchievementsInDebugRun(SteamAchievements& achievements)
{
    return achievements.ResetAchievements();
}

// Outside a debug run a level may name the call but wipes nothing: a
// downloaded level must not take away what the player earned.
bool RefuseResetAchievements(SteamAchievements&)
{
    CLog::GetInstance().Write(
        "SteamAchievements:ResetAchievements works only in a debug run; nothing was reset");
    return false;
}
} // namespace

luabind::scope ScriptClassSteamAchievements(bool debugRun)
{
    using namespace luabind;
    return class_<SteamAchievements>("SteamAchievements")
        .def("SetAchievement", &SteamAchievements::SetAchievement)
        .def("ResetAchievements", debugRun ? &ResetAchievementsInDebugRun : &RefuseResetAchievements);
}
