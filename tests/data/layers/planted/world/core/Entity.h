#pragma once
// Planted: a core header includes a contract; naming one is allowed.
#include "world/core/EntityView.h"
#include "world/contracts/Activatable.h"
class IActivatable;
class CEntity
{
    IActivatable* m_activatable = nullptr;
};
