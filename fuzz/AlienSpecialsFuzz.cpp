// The level elements of the aliens' special structures: a necronode's and a
// hardpoint's "kind" and the base properties they share, read from whatever
// XML a level drawing or world file holds, each element of it in turn.
#include "FuzzScratch.h"

#include "alien/Necronode.h"
#include "alien/TowerHardpoint.h"
#include "engine/ParamMap.h"
#include "world/core/EntityWorld.h"
#include "world/level/EntityWorldOf.h"
#include "world/level/GameWorld.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace
{
CGameWorld& World()
{
    static std::unique_ptr<CGameWorld> world;
    if (!world)
        world = std::make_unique<CGameWorld>(nullptr, CParamMap());
    return *world;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    document.Parse(text.c_str());
    CGameWorld& world = World();
    IEntityWorld& entities = EntityWorldOf(world);
    for (const TiXmlElement* element = document.RootElement(); element;
         element = element->NextSiblingElement())
    {
        auto* node = new CNecronode(&entities, vect2f(50.0f, 50.0f));
        node->LoadFromXML(element);
        entities.AddEntity(node, false);
        auto* hardpoint = new CTowerHardpoint(&entities, vect2f(50.0f, 50.0f), 0);
        hardpoint->LoadFromXML(element);
        entities.AddEntity(hardpoint, false);
    }
    world.DeleteAllEntities();
    return 0;
}
