#pragma once

#include "engine/Vect2f.h"

#include <functional>
#include <set>
#include <string>

class CEntity;
class CEntityFactory;
class CWorldCamera;
class IEntityWorld;
class TiXmlElement;

// The level's objects as level data describes them: the clones of a level
// drawing's "Objects" layers built from its "Prototypes", the debug world
// files, one object built by its class, and the debug export of the map and
// its capture points back into a drawing. Owned by the world
// (CGameWorld::GetLevelObjects); main thread, or the loader's thread while
// the world is built.
class CLevelObjectLoader
{
public:
    // What the loader needs of its level beyond the entities' view. The
    // world and the camera must outlive the loader.
    struct Level
    {
        IEntityWorld& world;
        // "Camera" objects move it.
        CWorldCamera& camera;
        // The makers of entity classes; asked each time, since a test may
        // swap them after the loader is made.
        std::function<const CEntityFactory&()> factory;
        // Deletes every entity of the level; moves the pending ones into it.
        std::function<void()> clearEntities;
        std::function<void()> mergePendingEntities;
        // Marks the level failed, so that it does not start.
        std::function<void()> failLevel;
        // A "MarineSpawn" object: the squad's starting marines around it.
        std::function<void(const vect2f& position)> placeSquad;
        // A player's marine placed as a "CHuman" object: its slot in the
        // marine respawn list.
        std::function<void(CEntity* marine)> enterRespawnList;
    };

    explicit CLevelObjectLoader(Level level);
    CLevelObjectLoader(const CLevelObjectLoader&) = delete;
    CLevelObjectLoader& operator=(const CLevelObjectLoader&) = delete;

    // Replaces the level's entities by the objects of a level drawing (an
    // aliased name): every clone in its "Objects" layers (top-level "svg:g"
    // elements with that label) becomes one entity, built from the prototypes
    // of its "Prototypes" layers. The entities are removed first, whatever
    // the outcome; a file that cannot be read or parsed then fails the level
    // (logged) and returns false.
    bool LoadObjectsSVG(const std::string& fileName);
    // Builds one object by its class (the prototype's class when there is a
    // prototype element, else the object's), loads the prototype's and then
    // the object's properties, and adds it to the pending list; a player's
    // "CHuman" then enters the marine respawn list. "Camera" and
    // "MarineSpawn" act on the level instead. A class the level cannot place
    // (or a tech station for no station upgrade) makes nothing, silently.
    void CreateEntityFromXML(const TiXmlElement* object, const vect2f& position, float scale,
                             const std::string& name, const TiXmlElement* prototype);
    // A debug world file (root "World", one child element per entity) replaces
    // the level's entities; false (logged) and nothing changed when the file
    // cannot be read or is not a world file.
    bool LoadWorldXML(const std::string& fileName);

    // Debug export: "ROOT:templateLvl.svg" with the map's outlines in its
    // "Map" layer and the capture points in its "Objects" layer, written to
    // outputPath (atomically). Ids are unique in the written file. False
    // (logged) when the template cannot be read or the file not written.
    bool ExportLevelSVG(const std::string& outputPath) const;
    // Appends one clone per capture point (id "use" 5000 + its index) and,
    // for a point the marines hold, its flag and banner (5000 + count and the
    // next). An id in takenIds (which receives the new ones) is replaced by
    // a free one.
    void ExportObjectsToSVG(TiXmlElement* group, std::set<std::string>& takenIds) const;

private:
    Level m_level;
};
