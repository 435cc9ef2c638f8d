// A level's capture points: each element of the input read as a point's
// level element (its ring, owner level, maximum and destination), then
// raised to the level it asks for and stepped once, the way the loader
// hands a level's points to the world. An element named "params" first
// sets the level parameters of its attributes ("DefaultHiveTowerCount" ...),
// which a level's file and its script may set to anything.
#include "FuzzScratch.h"

#include "engine/ParamMap.h"
#include "mission/CapturePoint.h"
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
        if (element->ValueStr() == "params")
        {
            for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                entities.GetLevelParams().SetString(a->Name(), a->Value());
            continue;
        }
        auto* point = new CCapturePoint(&entities, vect2f(50.0f, 50.0f));
        point->LoadFromXML(element);
        entities.AddEntity(point, false);
        point->PostLoad(1.0f);
        point->Update(16);
    }
    world.DeleteAllEntities();
    entities.GetLevelParams().Clear();
    return 0;
}
