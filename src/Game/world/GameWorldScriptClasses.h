// The luabind class registrations of the level script API, one function per
// group so that each group compiles in its own source file: luabind's class
// machinery is slow to compile, and a single file holding the whole API would
// dominate the build.
#pragma once

namespace luabind
{
struct scope;
}

// The "CGameWorld" class: the methods a level script calls on "GameWorld".
luabind::scope ScriptClassGameWorld();
