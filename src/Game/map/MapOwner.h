#pragma once

#include <string>

// What the map's script bindings need of the level that owns the map: the
// level file (a script may load only drawings beside it), a way to fail the
// level's building, and a rebuild of whatever indexes the geometry once a
// script has replaced or moved it. The game world implements it. Main thread,
// or the level-loading thread while the world is built.
class IMapOwner
{
public:
    virtual ~IMapOwner() = default;
    virtual std::string GetLevelFile() const = 0;
    virtual void ReportInitFailure() = 0;
    virtual void RebuildSpatialGrid() = 0;
};
