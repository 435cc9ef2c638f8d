#pragma once

#include "world/Entity.h"

#include <string>

// Stand-ins for the unit and structure classes that level scripts already
// name (casts such as ToCHuman, the Lua classes CHuman, CHive, Chopper, ...)
// but that the game does not build yet. Each is an empty entity class in the
// namespace "seam", so the real class can later take its plain name without a
// clash; until then no entity of the game is one of them, and every cast to
// them gives nil. Tests derive from them to play the real thing.
//
// When a real class arrives, its binding replaces the seam's in the entity
// bindings and the seam goes.
namespace seam
{
class CPropCrate : public CEntity
{
public:
    using CEntity::CEntity;
};

class CHuman : public CEntity
{
public:
    using CEntity::CEntity;
};

class CNecronode : public CEntity
{
public:
    using CEntity::CEntity;
};

class CBulwark : public CEntity
{
public:
    using CEntity::CEntity;
};

class CHiveBoss : public CEntity
{
public:
    using CEntity::CEntity;
};

class CHive : public CEntity
{
public:
    using CEntity::CEntity;
};

class CCapturePoint : public CEntity
{
public:
    using CEntity::CEntity;
};

class Chopper : public CEntity
{
public:
    using CEntity::CEntity;
};
} // namespace seam
