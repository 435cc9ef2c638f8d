#pragma once

#include "world/Entity.h"

namespace seam
{
// Stand-in for the bulwark until the game builds it: an empty entity class
// that level scripts can already name (the Lua class CBulwark and its cast
// ToCBulwark). No entity of the game is one yet, so casts to it give nil;
// tests derive from it to play the real thing. It lives in the namespace seam
// so that the real class can take its plain name. The real class replaces this
// one in the registration in AlienScriptClasses.cpp and this file goes.
class CBulwark : public CEntity
{
public:
    using CEntity::CEntity;
};
} // namespace seam
