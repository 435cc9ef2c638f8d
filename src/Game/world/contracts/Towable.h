#pragma once

class CEntity;

// Something a marine tows behind it (crates, the medical and robot pods).
// Unlike the command and activation interfaces it has no pointer on the
// entity: the world finds it with a cast.
class ITowable
{
public:
    virtual ~ITowable() = default;
    // The entity towing it now, or null.
    virtual CEntity* GetTower() const { return nullptr; }
    // Lets go of the tow link.
    virtual void Detach() {}
};
