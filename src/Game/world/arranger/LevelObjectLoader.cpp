#include "world/arranger/LevelObjectLoader.h"

#include "engine/Log.h"
#include "engine/Matrix3f.h"
#include "engine/StringUtil.h"
#include "engine/XmlFile.h"
#include "engine/XmlValue.h"
#include "map/VectorMap.h"
#include "world/contracts/HumanForces.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/draw/WorldCamera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <tinyxml.h>
#include <utility>

namespace
{
// One template of a level drawing, as the clones that name it use it.
struct SVGPrototype
{
    // Where a clone of this prototype stands, in the prototype's own frame.
    vect2f anchor;
    // Shared by every clone of the prototype; null without properties.
    std::shared_ptr<TiXmlElement> properties;
};
using PrototypeTable = std::map<std::string, SVGPrototype>;

// Inside an Objects layer groups and clones are read with or without the
// "svg:" prefix.
bool IsSvgName(const TiXmlElement* element, const char* plain)
{
    const std::string& name = element->ValueStr();
    return name == plain || (name.size() == std::strlen(plain) + 4 && name.compare(0, 4, "svg:") == 0 &&
                             name.compare(4, std::string::npos, plain) == 0);
}

const TiXmlElement* FindSvgChild(const TiXmlElement* parent, const char* plain)
{
    const std::string prefixed = std::string("svg:") + plain;
    if (const TiXmlElement* child = parent->FirstChildElement(prefixed.c_str()))
        return child;
    return parent->FirstChildElement(plain);
}

std::string Label(const TiXmlElement* element)
{
    const char* label = element->Attribute("inkscape:label");
    return label ? label : "";
}

// Layers and image prototypes go by their exact, prefixed names, as our
// drawings write them: a plain "g" at the top is no layer, and a plain
// "image" prototype is anchored like any other element.
bool IsLayer(const TiXmlElement* element, const char* label)
{
    return element->ValueStr() == "svg:g" && Label(element) == label;
}

matrix3f TransformOf(const TiXmlElement* element, const matrix3f& fallback)
{
    const char* text = element->Attribute("transform");
    return text ? ParseSVGTransform(text) : fallback;
}

// The property element of a prototype or clone: a copy of its "QZObject",
// extended by the properties of its description text ("CHive team=1 id=Nest":
// the item without "=" names the class; names in ascending byte order).
std::unique_ptr<TiXmlElement> ReadProperties(const TiXmlElement* element)
{
    std::unique_ptr<TiXmlElement> properties;
    if (const TiXmlElement* own = element->FirstChildElement("QZObject"))
        properties.reset(static_cast<TiXmlElement*>(own->Clone()));
    const TiXmlElement* desc = FindSvgChild(element, "desc");
    if (!desc)
        return properties;
    if (!properties)
        properties = std::make_unique<TiXmlElement>("QZObject");
    std::string text;
    XmlElementText(desc, text);
    std::map<std::string, std::string> items;
    ParseKeyValuePairs(text, items, ' ', '=');
    for (const auto& item : items)
    {
        if (item.first.empty())
            continue;
        TiXmlElement child(item.first);
        child.LinkEndChild(new TiXmlText(item.second));
        properties->InsertEndChild(child);
    }
    const auto classItem = items.find(std::string());
    if (classItem != items.end())
        properties->SetAttribute("class", classItem->second);
    return properties;
}

void ReadSVGPrototypes(const TiXmlElement* layer, PrototypeTable& prototypes)
{
    for (const TiXmlElement* child = layer->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* id = child->Attribute("id");
        if (!id || !*id)
            continue; // no clone can name it
        matrix3f anchor = TransformOf(child, matrix3f::Identity());
        if (child->ValueStr() == "svg:image")
        {
            // The centre is added after the transform, not carried through it.
            const float x = XmlFloatAttribute(child, "x", 0.0f);
            const float y = XmlFloatAttribute(child, "y", 0.0f);
            const float width = XmlFloatAttribute(child, "width", 0.0f);
            const float height = XmlFloatAttribute(child, "height", 0.0f);
            anchor = anchor * MakeTranslation(x + width * 0.5f, y + height * 0.5f);
        }
        SVGPrototype& prototype = prototypes[std::string("#") + id];
        prototype.anchor = anchor.TransformPoint(vect2f(0.0f, 0.0f));
        prototype.properties = std::shared_ptr<TiXmlElement>(ReadProperties(child).release());
    }
}

void ReadSVGObjects(CLevelObjectLoader& loader, const matrix3f& toWorld, const TiXmlElement* group,
                    const matrix3f& parent, const PrototypeTable& prototypes)
{
    // An object's own transform applies first, then each enclosing group's.
    const matrix3f groupMatrix = TransformOf(group, matrix3f::Identity()) * parent;
    for (const TiXmlElement* child = group->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (IsSvgName(child, "g"))
        {
            ReadSVGObjects(loader, toWorld, child, groupMatrix, prototypes);
            continue;
        }
        if (!IsSvgName(child, "use"))
            continue;
        vect2f anchor(0.0f, 0.0f);
        const TiXmlElement* prototypeProperties = nullptr;
        if (const char* href = child->Attribute("xlink:href"))
        {
            const auto it = prototypes.find(href);
            if (it != prototypes.end())
            {
                anchor = it->second.anchor;
                prototypeProperties = it->second.properties.get();
            }
        }
        if (!prototypeProperties && !child->FirstChildElement("QZObject"))
            continue; // a description on the clone alone does not make an object
        const matrix3f frame = TransformOf(child, matrix3f::Identity()) * groupMatrix;
        const vect2f at = frame.TransformPoint(anchor);
        const float scale = (frame.TransformPoint(anchor + vect2f(1.0f, 0.0f)) - at).Length();
        const std::unique_ptr<TiXmlElement> properties = ReadProperties(child);
        loader.CreateEntityFromXML(properties.get(), toWorld.TransformPoint(at), scale, Label(child),
                                   prototypeProperties);
    }
}

std::string ClassOf(const TiXmlElement* element)
{
    if (!element)
        return std::string();
    const char* name = element->Attribute("class");
    return name ? name : element->ValueStr();
}

// The child text of the object's properties, else of the prototype's.
const char* OverriddenChildText(const TiXmlElement* object, const TiXmlElement* prototype, const char* name)
{
    const char* text = object ? XmlChildText(object, name) : nullptr;
    return text ? text : prototype ? XmlChildText(prototype, name) : nullptr;
}

// The marine upgrades a tech station can research, by upgrade number. The
// upgrade manager holds the whole table; stations exist for these seven.
const char* const kStationUpgrades[] = {"MU_MINI_GRENADES", "MU_DEATHAMMO",   "MU_ENGINEERING",
                                        "MU_DISPERSAL",     "MU_EXTRAMARINE", "MU_REGENERATION",
                                        "MU_CHOPPER"};

int FindStationUpgrade(const char* text)
{
    if (!text)
        return -1;
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int i = 0; i < static_cast<int>(std::size(kStationUpgrades)); ++i)
    {
        if (upper == kStationUpgrades[i])
            return i;
    }
    return -1;
}

// The entity classes a level file may place: a drawing or a world file names
// no other class (not a bullet, a grenade or an effect), whatever the entity
// factory can make. "MarineSpawn", "Camera", "CTechStation" and the
// hardpoint kinds are handled on their own.
const char* const kLevelObjectClasses[] = {
    "CHuman",        "CCapturePoint", "CDummyTarget",  "CTurret",      "CMortar",         "CMediCenter",
    "CSiegeGun",     "CHive",         "CHiveBoss",     "CCactus",      "CSpawnNode",      "CInfoEntity",
    "CMarkerEntity", "CBulwark",      "CMimicEgg",     "CNecronode",   "CTowerHardpoint", "CBPCrate",
    "CAPCrate",      "CUPCrate",      "CUpgradeCrate", "CWeaponCrate", "CPropCrate",      "CPropBuilding",
};

bool IsLevelObjectClass(const std::string& className)
{
    return std::find(std::begin(kLevelObjectClasses), std::end(kLevelObjectClasses), className) !=
           std::end(kLevelObjectClasses);
}

// Collects every id of a document, so that exported elements never repeat one.
void CollectIds(const TiXmlElement* element, std::set<std::string>& ids)
{
    for (; element; element = element->NextSiblingElement())
    {
        if (const char* id = element->Attribute("id"))
            ids.insert(id);
        CollectIds(element->FirstChildElement(), ids);
    }
}
} // namespace

CLevelObjectLoader::CLevelObjectLoader(Level level) : m_level(std::move(level)) {}

bool CLevelObjectLoader::LoadObjectsSVG(const std::string& fileName)
{
    // An import replaces the level's entities, whether or not the file reads.
    m_level.clearEntities();
    TiXmlDocument document;
    if (!LoadXmlDataFile(fileName, document))
    {
        // A level left without its objects must not start as if it had none.
        CLog::GetInstance().Printf("LoadObjectsSVG: cannot read the level objects of %s (%s)",
                                   fileName.c_str(), document.ErrorDesc());
        m_level.failLevel();
        return false;
    }

    PrototypeTable prototypes;
    const TiXmlElement* root = document.RootElement();
    // Every prototype is known before the first clone, whatever the layer order.
    for (const TiXmlElement* layer = root->FirstChildElement(); layer; layer = layer->NextSiblingElement())
    {
        if (IsLayer(layer, "Prototypes"))
            ReadSVGPrototypes(layer, prototypes);
    }
    // The drawing's frame is the one the map's geometry import set.
    const matrix3f toWorld = m_level.world.GetVectorMap().GetSvgToWorldTransform();
    for (const TiXmlElement* layer = root->FirstChildElement(); layer; layer = layer->NextSiblingElement())
    {
        if (IsLayer(layer, "Objects"))
            ReadSVGObjects(*this, toWorld, layer, matrix3f::Identity(), prototypes);
    }
    m_level.mergePendingEntities();
    return true;
}

void CLevelObjectLoader::CreateEntityFromXML(const TiXmlElement* object, const vect2f& position, float scale,
                                             const std::string& name, const TiXmlElement* prototype)
{
    // A prototype's class decides, even when it names none ("QZObject").
    std::string className = ClassOf(prototype);
    if (className.empty())
        className = ClassOf(object);

    if (className == "MarineSpawn")
    {
        m_level.placeSquad(position);
        return;
    }
    if (className == "Camera")
    {
        CWorldCamera& camera = m_level.camera;
        float zoom = camera.GetScale();
        if (prototype && prototype->Attribute("CamScale"))
            zoom = XmlFloatAttribute(prototype, "CamScale", zoom);
        if (object && object->Attribute("CamScale"))
            zoom = XmlFloatAttribute(object, "CamScale", zoom);
        camera.SetPosAndTarget(position);
        // A clone squashed to nothing would give an infinite zoom.
        if (std::isfinite(zoom / scale) && zoom / scale >= 0.0f)
            camera.SetScaleAndTarget(zoom / scale);
        else
            CLog::GetInstance().Printf("Level objects: the camera's scale %g / %g is not usable; kept %g",
                                       zoom, scale, camera.GetScale());
        return;
    }

    EntitySpawn spawn;
    spawn.world = &m_level.world;
    spawn.position = position;
    std::string maker = className;
    if (className == "CTechStation")
    {
        spawn.variant = FindStationUpgrade(OverriddenChildText(object, prototype, "tech"));
        if (spawn.variant < 0)
            return;
    }
    else if (StartsWith(className, "CTowerHardpoint_"))
    {
        const std::string kind = AfterPrefix(className, "CTowerHardpoint_");
        spawn.variant = kind == "Towers" ? 0 : kind == "Mimics" ? 1 : kind == "Guards" ? 2 : -1;
        if (spawn.variant >= 0)
            maker = "CTowerHardpoint";
    }
    // Drawings may carry anything; a class the level cannot place is passed
    // over without a word.
    if (!IsLevelObjectClass(maker) && maker != "CTechStation")
        return;

    const CEntityFactory& factory = m_level.factory();
    CEntity* entity = factory.Create(maker, spawn);
    if (!entity)
    {
        if (!factory.IsRegistered(maker))
            CLog::GetInstance().Printf(
                "Level objects: the class \"%s\" at (%g, %g) is not in this game; skipped", className.c_str(),
                position.x, position.y);
        return;
    }
    if (!name.empty())
        entity->SetName(name);
    // The object's own properties override its prototype's.
    entity->LoadFromXML(prototype);
    entity->LoadFromXML(object);
    entity->PostLoad(scale);
    m_level.world.AddEntity(entity, false);
    if (className == "CHuman")
    {
        const IMarine* marine = AsMarine(entity);
        if (marine && marine->GetIsPlayerControlled() && m_level.enterRespawnList)
            m_level.enterRespawnList(entity);
    }
    factory.RunAfterAdd(maker, entity);
}

bool CLevelObjectLoader::LoadWorldXML(const std::string& fileName)
{
    TiXmlDocument document;
    if (!LoadXmlFile(fileName, document))
    {
        CLog::GetInstance().Printf("LoadWorldXML: cannot read %s (%s)", fileName.c_str(),
                                   document.ErrorDesc());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (root->ValueStr() != "World")
    {
        CLog::GetInstance().Printf("LoadWorldXML: %s is not a world file (its root is \"%s\", not \"World\")",
                                   fileName.c_str(), root->Value());
        return false;
    }
    m_level.clearEntities();
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        vect2f position(0.0f, 0.0f);
        if (const TiXmlElement* at = child->FirstChildElement("position"))
            position.Set(XmlFloatAttribute(at, "x", 0.0f), XmlFloatAttribute(at, "y", 0.0f));
        CreateEntityFromXML(child, position, 1.0f, std::string(), nullptr);
    }
    m_level.mergePendingEntities();
    return true;
}

namespace
{
// The template's drawings a capture point is cloned from, each with the
// offset that puts the clone over the point.
struct ExportSymbol
{
    const char* href;
    float dx;
    float dy;
};
const ExportSymbol kMarinePoint = {"#path3273", 93.2149f, 97.137794f};
const ExportSymbol kAlienPoint = {"#g4410", 93.2149f, 77.68418f};
const ExportSymbol kMarineFlag = {"#path3988", 93.16461f, 114.32146f};
const ExportSymbol kMarineBanner = {"#g6044", 254.21881f, 160.3193f};

void AppendUse(TiXmlElement* group, const std::string& id, const ExportSymbol& symbol, const vect2f& at)
{
    TiXmlElement use("svg:use");
    use.SetAttribute("height", "477.53125");
    use.SetAttribute("width", "365.125");
    use.SetAttribute("style", "display:inline");
    use.SetAttribute("x", "0");
    use.SetAttribute("y", "0");
    use.SetAttribute("id", id);
    use.SetAttribute("xlink:href", symbol.href);
    // In the frame the map writes its outlines in (y down), so that each
    // point stands over its floor and the export reads back in place.
    use.SetAttribute("transform", "translate(" + FloatToString(at.x + symbol.dx) + "," +
                                      FloatToString(symbol.dy - at.y) + ")");
    group->InsertEndChild(use);
}

// "use" and the number, unless the document has that id already: then the
// next free number from spare on, so that every id is used once.
std::string TakeId(int number, int& spare, std::set<std::string>& takenIds)
{
    std::string id = "use" + std::to_string(number);
    while (!takenIds.insert(id).second)
        id = "use" + std::to_string(spare++);
    return id;
}
} // namespace

void CLevelObjectLoader::ExportObjectsToSVG(TiXmlElement* group, std::set<std::string>& takenIds) const
{
    const CRoleIndex& roles = m_level.world.GetRoles();
    const std::vector<int>& keys = roles.GetKeys(ER_CAPTURE_POINT);
    const int count = static_cast<int>(keys.size());
    // Numbers past every one the points and their marks ask for.
    int spare = 5000 + count + 2;
    for (int i = 0; i < count; ++i)
    {
        const int key = keys[i];
        // A point that is gone writes nothing but keeps its number.
        const CEntity* point = m_level.world.GetEntityHandleTable().Find(key);
        if (!point)
            continue;
        const bool held = roles.Has(ER_HELD_POINT, point);
        const vect2f& at = point->GetPos();
        AppendUse(group, TakeId(5000 + i, spare, takenIds), held ? kMarinePoint : kAlienPoint, at);
        if (!held)
            continue;
        // Every held point asks for the same two numbers; from the second on
        // its marks take spare ones.
        AppendUse(group, TakeId(5000 + count, spare, takenIds), kMarineFlag, at);
        AppendUse(group, TakeId(5000 + count + 1, spare, takenIds), kMarineBanner, at);
    }
}

bool CLevelObjectLoader::ExportLevelSVG(const std::string& outputPath) const
{
    TiXmlDocument document;
    if (!LoadXmlFile("ROOT:templateLvl.svg", document))
    {
        CLog::GetInstance().Printf(
            "ExportLevelSVG: cannot read the template templateLvl.svg (%s); nothing written",
            document.ErrorDesc());
        return false;
    }
    TiXmlElement* root = document.RootElement();
    std::set<std::string> ids;
    CollectIds(root, ids);
    for (TiXmlElement* group = root->FirstChildElement(); group; group = group->NextSiblingElement())
    {
        if (group->ValueStr() != "svg:g")
            continue;
        const std::string label = Label(group);
        if (label == "Map")
        {
            TiXmlNode* last = group->LastChild();
            m_level.world.GetVectorMap().ExportSvgPaths(group);
            // The map numbers its outlines on its own; an outline whose id the
            // template already uses gets the next free one.
            TiXmlNode* node = last ? last->NextSibling() : group->FirstChild();
            int number = 5000;
            for (; node; node = node->NextSibling())
            {
                TiXmlElement* path = node->ToElement();
                const char* id = path ? path->Attribute("id") : nullptr;
                if (!path || (id && ids.insert(id).second))
                    continue;
                std::string fresh;
                do
                    fresh = "path" + std::to_string(number++);
                while (!ids.insert(fresh).second);
                path->SetAttribute("id", fresh);
            }
        }
        else if (label == "Objects")
            ExportObjectsToSVG(group, ids);
    }
    if (!SaveXmlFile(outputPath, document))
    {
        CLog::GetInstance().Printf("ExportLevelSVG: cannot write %s", outputPath.c_str());
        return false;
    }
    return true;
}
