/*
 * Abstract entity lookup by integer key.
 */
#pragma once
/* Activatable.h needs this name when Entity.h is included first. */
class CEntity;
class IEntityWorld
{
public:
    virtual CEntity* Find(int key) = 0;
};
