#pragma once

class CEntity;

// An object a marine can tow behind it (build-point crates, medical pods).
class ITowable
{
public:
    virtual ~ITowable() = default;
    // The entity towing it, or null.
    virtual CEntity* GetTower() const = 0;
};
