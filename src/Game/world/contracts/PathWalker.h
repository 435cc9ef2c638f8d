#pragma once

class CPath;

// An alien that walks a path it is handed: a capture point gives each alien it
// sends a copy of its wave's path. The aliens' CBaseZombie implements it
// beside CEntity; found with dynamic_cast on the spawned entity. Main thread.
class IPathWalker
{
public:
    virtual ~IPathWalker() = default;
    // Does not change the alien's state: an idle alien walks what it is given.
    virtual void SetPath(const CPath& path) = 0;
};
