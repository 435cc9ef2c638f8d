#pragma once

// The parts of a level script's API that need no world: the vector class and
// its helpers, the simulation's random numbers, sounds and achievements. Each
// group is a luabind scope for the registration to place in its order; all
// of them compile in ScriptValueBindings.cpp, luabind being slow to compile.

namespace luabind
{
struct scope;
}

// "GetRandomBool", "GetRandomRangeInt" and "GetRandomRange": draws from the
// simulation generator, in the sequence the game's own draws take.
luabind::scope ScriptRandomFunctions();
// "IsDistLess", "MakeInfinite", "MakePolar" and the class "vect2f".
luabind::scope ScriptClassVect2f();
// The namespace "AudioEngine" with both forms of "ReportAudioEvent".
luabind::scope ScriptAudioEngine();
// The class "SteamAchievements" (its global is set by the registration).
// Its ResetAchievements wipes the achievements only in a debug run, as the
// player's own debug menu does; otherwise it logs a line and gives false.
luabind::scope ScriptClassSteamAchievements(bool debugRun);
