/*
 * Interface for activation by an entity; Entity.h includes it back, so each relies on forward
 * declarations.
 */
#pragma once
#include "world/core/Entity.h"
class IActivatable
{
public:
    virtual void Activate(CEntity* by) = 0;
};
