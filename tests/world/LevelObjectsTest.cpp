/*
 * Runs the level object loader against small drawings and world files written to a temporary
 * directory, and compares the entities, camera, squad slots and exported SVG with hand-worked
 * results. The fixture's factory makes recording objects, so a test can see which class was asked
 * for, with which variant, how many XML elements were read into it and which scale followed.
 * Import tests build a drawing as text, load it through the path alias and then read the merged
 * entity list. Where a drawing also has a floor, the map is imported first, because object
 * positions go through the map's transform. Export tests place capture points, write them out and
 * inspect the XML or load it into a second world.
 */
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarine.h"
#include "WorldTestSupport.h"

#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "engine/XmlValue.h"
#include "world/contracts/SquadSlot.h"
#include "world/core/WeaponType.h"
#include "world/squad/WorldSquad.h"
#include "map/VectorMap.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "world/level/GameWorld.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "world/core/EntityFactory.h"
#include "world/arranger/LevelObjectLoader.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <fstream>
#include <set>

namespace
{
// An object of any class, remembering what the import did to it.
class CFakeObject : public CTestEntity
{
public:
    // The spawn's position goes to the base class and its variant is kept here, so a test can read
    // back what the loader passed to the factory before any XML was read.
    CFakeObject(IEntityWorld* world, const std::string& className, const EntitySpawn& spawn)
        : CTestEntity(world, spawn.position), className(className), variant(spawn.variant)
    {
    }
    // Adds one entry to loads per element, so the number of entries tells how many elements the
    // loader applied and their order. The base class then reads the properties, which lets a later
    // element override an earlier one.
    void LoadFromXML(const TiXmlElement* element) override
    {
        // A null element is neither recorded nor passed on to the base class.
        if (!element)
            return;
        std::string children;
        // Joins the child names in document order, with a comma from the second name on: an <id>
        // followed by a <team> gives "id,team". An element without children is recorded as an
        // empty string.
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            children += (children.empty() ? "" : ",") + child->ValueStr();
        loads.push_back(children);
        CEntity::LoadFromXML(element);
    }
    void PostLoad(float scale) override { postLoadScale = scale; }

    // The name the maker was registered under, which may differ from the one in the drawing:
    // CTowerHardpoint_Guards arrives here as CTowerHardpoint with variant 2.
    std::string className;
    int variant;
    // Child names of each element read, one string per LoadFromXML call. The scale below starts at
    // -1, which no test expects, so an object whose PostLoad was not called stands out.
    std::vector<std::string> loads;
    float postLoadScale = -1.0f;
};

// Registered anew for each test. Camera and MarineSpawn are absent because the loader handles them
// by changing the world, without asking for an object of that name.
const char* const kClasses[] = {"CHive",         "CTurret",      "CHuman",
                                "CCapturePoint", "CTechStation", "CTowerHardpoint"};

// Holds one headless world whose factory makes CFakeObject for the classes above. Tests that need
// another maker for a class unregister it first, since a second registration under the same name
// is refused.
class LevelObjectsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The checker is a singleton and outlives the test, while tests reuse names such as
        // level.svg for different text. Clearing it here and in TearDown keeps one test's entries
        // from reaching the next.
        FileHashChecker::GetInstance().ClearCache();
        for (const char* name : kClasses)
        {
            // The maker runs long after this loop has ended, so it captures its own copy of the
            // name.
            const std::string className = name;
            m_factory.Register(className,
                               [className](const EntitySpawn& spawn) -> CEntity*
                               { return new CFakeObject(spawn.world, className, spawn); });
        }
        m_world->SetEntityFactory(&m_factory);
    }
    void TearDown() override { FileHashChecker::GetInstance().ClearCache(); }

    // Returns the aliased path that the loaders take, not the path on disk. The alias leads back
    // to the temporary directory, so the file is found wherever that directory lies.
    std::string Write(const std::string& name, const std::string& text)
    {
        m_dir.Write(name, text);
        return "OBJTEST:" + name;
    }

    // A drawing with the given Prototypes and Objects layer contents.
    std::string Level(const std::string& prototypes, const std::string& objects,
                      const std::string& objectsTransform = "", const std::string& name = "level.svg")
    {
        // Both layers use the svg: prefix because TinyXML treats it as a plain part of the element
        // name, and the loader takes unprefixed groups for no layers. Prototypes come first here;
        // the test with the reversed layers covers the other order.
        std::string text = "<svg xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
                           "xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                           "<svg:g inkscape:label=\"Prototypes\">" +
                           prototypes + "</svg:g><svg:g inkscape:label=\"Objects\"";
        // With no transform given the attribute is left out entirely, so most tests also cover a
        // layer that has none.
        if (!objectsTransform.empty())
            text += " transform=\"" + objectsTransform + "\"";
        text += ">" + objects + "</svg:g></svg>";
        return Write(name, text);
    }

    // Returns the recording objects in world order and passes over marines and plain test
    // entities. The pointers are borrowed and hold until the next import, which removes the
    // entities. Pending entities are not looked at, so an object shows up here once the import has
    // merged it.
    std::vector<CFakeObject*> Objects() const
    {
        std::vector<CFakeObject*> out;
        for (CEntity* entity : m_world->GetEntities())
            if (auto* object = dynamic_cast<CFakeObject*>(entity))
                out.push_back(object);
        return out;
    }

    // Takes the transform from the map itself, so expected positions can be written in drawing
    // units and stay right whatever fit the map uses.
    vect2f ToWorld(const vect2f& svg) const
    {
        return m_world->GetVectorMap().GetSvgToWorldTransform().TransformPoint(svg);
    }

    // The order of the members matters: the alias needs the directory's path when it is built, and
    // the world is given a pointer to m_forces, which must exist before it and outlast it.
    CTempDir m_dir;
    CAliasScope m_alias{"OBJTEST", m_dir.Path()};
    CFakeHumanForces m_forces;
    HeadlessWorld m_world =
        MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IHumanForces>(&m_forces));
    CEntityFactory m_factory;
};

TEST_F(LevelObjectsTest, ClonesStandAtTheirAnchorThroughEveryEnclosingTransform)
{
    // Its centre lies at half the size, (2, 3), and that offset is what an image adds to the
    // anchor.
    const std::string image =
        "<svg:image id=\"img\" x=\"0\" y=\"0\" width=\"4\" height=\"6\"><desc>CHive</desc></svg:image>";
    // Tells apart two orders of work. Adding the centre after the transform gives (10 + 2, 0 + 3)
    // = (12, 3); sending the centre through the matrix would give (14, 6).
    const std::string scaledImage = "<svg:image id=\"img\" x=\"0\" y=\"0\" width=\"4\" height=\"6\" "
                                    "transform=\"matrix(2,0,0,2,10,0)\"><desc>CHive</desc></svg:image>";
    // Only the prefixed name is an image: without it the element is anchored
    // at its transform like any other, its size unread.
    const std::string plainImage =
        "<image id=\"img\" x=\"0\" y=\"0\" width=\"4\" height=\"6\"><desc>CHive</desc></image>";
    // Has neither size nor transform, so the anchor is the drawing's origin and the result comes
    // from the clone and its groups alone.
    const std::string point = "<rect id=\"img\"><desc>CHive</desc></rect>";
    struct Case
    {
        const char* what;
        std::string prototypes;
        std::string layerTransform;
        std::string objects;
        // The expected anchor in drawing units, turned into world units by ToWorld when compared.
        // The scale that follows is the one PostLoad should receive.
        vect2f svg;
        float scale;
    };
    // The first case adds up centre, clone and layer: x = 2 + 5 + 10 = 17, y = 3 + 5 + 20 = 28. In
    // the turned case the matrix has 0 on its diagonal, so a scale read from the first entry alone
    // would be 0 instead of 1. In the case with a group, the clone moves the origin to (5, 0) and
    // the group's quarter turn takes that to (0, 5); the other order would leave (5, 0).
    const Case cases[] = {
        {"image centre, then clone, then layer",
         image,
         "translate(10,20)",
         "<use xlink:href=\"#img\" transform=\"translate(5,5)\"/>",
         {17, 28},
         1.0f},
        {"a scaled clone",
         point,
         "",
         "<use xlink:href=\"#img\" transform=\"matrix(2,0,0,2,0,0)\"/>",
         {0, 0},
         2.0f},
        {"a turned clone keeps scale 1",
         point,
         "",
         "<use xlink:href=\"#img\" transform=\"matrix(0,1,-1,0,7,0)\"/>",
         {7, 0},
         1.0f},
        {"a plain image gets no centre",
         plainImage,
         "translate(10,20)",
         "<use xlink:href=\"#img\" transform=\"translate(5,5)\"/>",
         {15, 25},
         1.0f},
        {"the centre is added after the prototype's transform",
         scaledImage,
         "",
         "<use xlink:href=\"#img\"/>",
         {12, 3},
         1.0f},
        {"the clone's own transform applies before its group's",
         point,
         "",
         "<g transform=\"matrix(0,1,-1,0,0,0)\"><use xlink:href=\"#img\" transform=\"translate(5,0)\"/></g>",
         {0, 5},
         1.0f},
        {"groups nest, prefixed or not",
         point,
         "translate(1,0)",
         "<svg:g transform=\"translate(0,2)\"><g><svg:use xlink:href=\"#img\"/></g></svg:g>",
         {1, 2},
         1.0f},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(
            m_world->GetLevelObjects().LoadObjectsSVG(Level(c.prototypes, c.objects, c.layerTransform)))
            << c.what;
        const auto objects = Objects();
        // The world is shared by the cases, so a count of one also shows that each import removed
        // the object of the case before.
        ASSERT_EQ(objects.size(), 1u) << c.what;
        EXPECT_NEAR(objects[0]->GetPos().x, ToWorld(c.svg).x, 1e-4f) << c.what;
        EXPECT_NEAR(objects[0]->GetPos().y, ToWorld(c.svg).y, 1e-4f) << c.what;
        EXPECT_NEAR(objects[0]->postLoadScale, c.scale, 1e-5f) << c.what;
        // The next case writes different text under the same file name.
        FileHashChecker::GetInstance().ClearCache();
    }
}

TEST_F(LevelObjectsTest, ObjectsOfALevelDrawingLandWhereItsFloorLands)
{
    // The prefixed root flips y about its height and the fit moves the floor's
    // corner (100, 200) to the margin: an object drawn on that corner must
    // land on the map's corner too.
    const std::string file = Write(
        "drawn.svg",
        "<svg:svg height=\"600\" xmlns:inkscape=\"i\" xmlns:xlink=\"x\">"
        "<svg:g inkscape:label=\"Map\"><svg:path d=\"M 100,100 L 300,100 L 300,200 L 100,200 Z\"/></svg:g>"
        "<svg:g inkscape:label=\"Objects\"><svg:use transform=\"translate(100,200)\">"
        "<QZObject class=\"CTurret\"/></svg:use></svg:g></svg:svg>");
    // The map has to be imported before the objects, since it sets the transform that places them.
    // Flipping about the height 600 takes y 200 to 400 and y 100 to 500, so the corner (100, 200)
    // becomes the floor's lowest in both axes.
    ASSERT_TRUE(m_world->GetVectorMap().ImportSvgLevel(file));
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(file));
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_NEAR(objects[0]->GetPos().x, CVectorMap::kFitMargin, 1e-3f);
    EXPECT_NEAR(objects[0]->GetPos().y, CVectorMap::kFitMargin, 1e-3f);
}

TEST_F(LevelObjectsTest, PropertiesComeFromPrototypeThenCloneAndTheirDescriptions)
{
    // One prototype for each way to state a class or property: a description alone, a QZObject
    // element with a description beside it, a description without a class, and one with repeated
    // items, an extra space and an item with no name.
    const std::string prototypes =
        "<rect id=\"nest\"><desc>CHive team=1 id=Nest</desc></rect>"
        "<rect id=\"tower\"><QZObject class=\"CTurret\"><team>2</team></QZObject><desc>angle=30</desc></rect>"
        "<rect id=\"classless\"><desc>team=3</desc></rect>"
        "<rect id=\"twice\"><desc>CTurret CHive  team=1 team=4 =dropped</desc></rect>";
    // Six clones of which four become objects: the one of "classless" and the one with a
    // description but no href make nothing. The objects are therefore nest, tower, the CHuman and
    // twice, in that order.
    const std::string objects = "<use xlink:href=\"#nest\" inkscape:label=\"north\"/>"
                                "<use xlink:href=\"#tower\"><desc>team=1</desc></use>"
                                "<use xlink:href=\"#classless\"><QZObject class=\"CTurret\"/></use>"
                                "<use><desc>CHive</desc></use>"
                                "<use xlink:href=\"#missing\"><QZObject class=\"CHuman\"/></use>"
                                "<use xlink:href=\"#twice\"/>";
    // Has to exist before the import, so that it catches what the loader logs.
    CLogCapture log;
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(Level(prototypes, objects)));
    const auto objects_ = Objects();
    std::string made;
    for (const CFakeObject* object : objects_)
        made += object->className + " ";
    // The indices below rely on this count, so a mismatch ends the test here and prints the
    // classes made along with the log.
    ASSERT_EQ(objects_.size(), 4u) << made << log.Text();

    // The description's items become children in name order. The label names
    // the entity first, so an "id" property still wins over it.
    EXPECT_EQ(objects_[0]->className, "CHive");
    EXPECT_EQ(objects_[0]->loads, std::vector<std::string>{"id,team"});
    EXPECT_EQ(objects_[0]->GetId(), "Nest");
    EXPECT_EQ(objects_[0]->GetTeam(), 1);

    // The clone's description extends a new element loaded after the
    // prototype's, so its team wins.
    EXPECT_EQ(objects_[1]->className, "CTurret");
    EXPECT_EQ(objects_[1]->loads, (std::vector<std::string>{"team,angle", "team"}));
    EXPECT_EQ(objects_[1]->GetTeam(), 1);
    // The angle comes from the prototype's description and survives the clone's element, because
    // that second element has no angle child to replace it.
    EXPECT_EQ(objects_[1]->GetAngle(), 30.0f);

    // A clone of a prototype without a class is nothing, whatever the clone
    // says; a description alone on a clone makes nothing either. A clone of
    // an unknown prototype with its own class stands at the anchor (0, 0).
    EXPECT_EQ(objects_[2]->className, "CHuman");
    EXPECT_NEAR(objects_[2]->GetPos().x, ToWorld({0, 0}).x, 1e-5f);

    // Of several class items the last wins, of two values for a name the
    // later; an empty name is dropped.
    EXPECT_EQ(objects_[3]->className, "CHive");
    EXPECT_EQ(objects_[3]->GetTeam(), 4);
    // A single "team" child shows that repeated names are merged before the element is built, not
    // read one after the other by the entity.
    EXPECT_EQ(objects_[3]->loads, std::vector<std::string>{"team"});
    // The classless clone is passed over without a word.
    EXPECT_FALSE(log.Contains("QZObject")) << log.Text();
}

TEST_F(LevelObjectsTest, LayerOrderDoesNotMatterAndOnlyPrefixedGroupsWithTheTwoLabelsAreLayers)
{
    // The unprefixed groups carry the right labels but are no layers: their
    // prototype does not replace "b" and their clone makes nothing.
    const std::string reversed =
        Write("reversed.svg",
              "<svg xmlns:inkscape=\"i\" xmlns:xlink=\"x\">"
              "<svg:g inkscape:label=\"Objects\"><use xlink:href=\"#a\"/><use xlink:href=\"#b\"/></svg:g>"
              "<svg:g inkscape:label=\"Props\"><rect id=\"b\"><desc>CTurret</desc></rect></svg:g>"
              "<svg:g><use xlink:href=\"#a\"/></svg:g>"
              "<g inkscape:label=\"Objects\"><use xlink:href=\"#a\"/></g>"
              "<svg:g inkscape:label=\"Prototypes\"><rect id=\"a\"><desc>CHive</desc></rect></svg:g>"
              "<svg:g inkscape:label=\"Prototypes\"><rect id=\"b\"><desc>CHuman</desc></rect></svg:g>"
              "<g inkscape:label=\"Prototypes\"><rect id=\"b\"><desc>CTurret</desc></rect></g>"
              "</svg>");
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(reversed));
    const auto objects = Objects();
    // Both clones stand in the file before their prototypes, so prototypes must be gathered from
    // the whole drawing before a clone is made. The two Prototypes layers are pooled: "a" comes
    // from one and "b" from the other.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->className, "CHive");
    EXPECT_EQ(objects[1]->className, "CHuman");
    // The import merges its own entities, so a caller finds them in the world without a merge of
    // its own.
    EXPECT_TRUE(m_world->GetPendingEntities().empty());
}

TEST_F(LevelObjectsTest, ClassesThatActOnTheWorldOrPickAVariant)
{
    // Starts from a scale that differs from every value in the drawing, so a camera left alone
    // would show.
    m_world->GetCamera().Set(vect2f(0, 0), 3.0f);
    const std::string prototypes = "<rect id=\"cam\"><QZObject class=\"Camera\" CamScale=\"5\"/></rect>"
                                   "<rect id=\"spawn\"><desc>MarineSpawn</desc></rect>";
    // After the camera and the spawn come seven clones. Three make nothing: the unknown tech, the
    // hardpoint with an unknown suffix and the class in lower case. A tech name is accepted in
    // lower case, a class name is not.
    const std::string objects =
        "<use xlink:href=\"#cam\" transform=\"matrix(0.5,0,0,0.5,40,50)\"><QZObject CamScale=\"2\"/></use>"
        "<use xlink:href=\"#spawn\" transform=\"translate(60,70)\"/>"
        "<use><QZObject class=\"CTechStation\"><tech>mu_chopper</tech></QZObject></use>"
        "<use><QZObject class=\"CTechStation\"><tech>MU_NOTHING</tech></QZObject></use>"
        "<use><QZObject class=\"CTowerHardpoint_Mimics\"/></use>"
        "<use><QZObject class=\"CTowerHardpoint_Guards\"/></use>"
        "<use><QZObject class=\"CTowerHardpoint\"/></use>"
        "<use><QZObject class=\"CTowerHardpoint_Walls\"/></use>"
        "<use><QZObject class=\"chive\"/></use>";
    CLogCapture log;
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(Level(prototypes, objects)));

    // The clone's CamScale overrides the prototype's; a clone at half size
    // doubles the zoom.
    EXPECT_EQ(m_world->GetCamera().GetPos(), ToWorld({40, 50}));
    // Position and scale are set together with their targets, so the camera has no difference left
    // to close after the load.
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), ToWorld({40, 50}));
    // The clone's 2 divided by its scale of 0.5 gives 4. Had the prototype's 5 won, the result
    // would be 10.
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetScale(), 4.0f);
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetTargetScale(), 4.0f);
    // The starting team stands around the spawn.
    vect2f centre;
    int marines = 0;
    for (CEntity* entity : m_world->GetEntities())
    {
        if (dynamic_cast<CFakeMarine*>(entity))
        {
            // Sums the positions so that the mean can be compared with the spawn. The place of a
            // single marine is left open; what counts is that the team is centred there.
            centre = centre + entity->GetPos();
            ++marines;
        }
    }
    ASSERT_EQ(marines, m_world->GetStartingTeamSize());
    EXPECT_NEAR(centre.x / marines, ToWorld({60, 70}).x, 1e-3f);
    EXPECT_NEAR(centre.y / marines, ToWorld({60, 70}).y, 1e-3f);

    const auto made = Objects();
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0]->className, "CTechStation");
    EXPECT_EQ(made[0]->variant, 6);
    // The expected variants for the suffixes Mimics and Guards and for no suffix, in drawing
    // order. The suffix chooses the variant and is dropped from the class name.
    const int hardpointKinds[] = {1, 2, 0};
    // Starts at made[1] because the tech station is made[0].
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(made[1 + i]->className, "CTowerHardpoint");
        EXPECT_EQ(made[1 + i]->variant, hardpointKinds[i]);
    }
    // A tech no station researches and classes the level cannot place make
    // nothing, and say nothing.
    for (const char* text : {"MU_NOTHING", "CTowerHardpoint_Walls", "chive"})
        EXPECT_FALSE(log.Contains(text)) << text << log.Text();
}

// A matrix of zeros gives the clone a scale of 0, and dividing CamScale by that yields no usable
// zoom. The scale then stays at 3, while the position still follows the translation to (5, 5).
TEST_F(LevelObjectsTest, ACameraOnACloneSquashedToNothingKeepsItsScale)
{
    m_world->GetCamera().Set(vect2f(0, 0), 3.0f);
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(Level(
        "", "<use transform=\"matrix(0,0,0,0,5,5)\"><QZObject class=\"Camera\" CamScale=\"2\"/></use>")));
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetScale(), 3.0f);
    EXPECT_EQ(m_world->GetCamera().GetPos(), ToWorld({5, 5}));
}

TEST_F(LevelObjectsTest, ALevelThatCannotBeReadFailsWithItsEntitiesGone)
{
    // The <use> is not closed, so this file exists but does not parse. Together with the missing
    // file it covers both ways a read can fail.
    const std::string broken = Write("broken.svg", "<svg><svg:g inkscape:label=\"Objects\"><use></svg>");
    for (const std::string& file : {std::string("OBJTEST:missing.svg"), broken})
    {
        // The import removes what was there before it opens the file.
        m_world->AddEntity(new CTestEntity(m_world.get()), false);
        // Merging puts the entity in the world proper, so the count of 0 after the failed import
        // means something.
        m_world->MergePendingEntities();
        CLogCapture log;
        // The first file leaves the flag set; without this reset the second could pass without
        // failing by itself.
        m_world->SetFailed(false);
        EXPECT_FALSE(m_world->GetLevelObjects().LoadObjectsSVG(file)) << file;
        EXPECT_TRUE(m_world->HasFailed()) << file;
        EXPECT_EQ(m_world->GetEntityCount(), 0) << file;
        EXPECT_TRUE(log.Contains("cannot read the level objects of " + file)) << log.Text();
    }
}

TEST_F(LevelObjectsTest, PropertiesWithoutANumberReadAsZeroAndTheRestLoads)
{
    CLogCapture log;
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(Level(
        "", "<use transform=\"translate(3,4)\"><QZObject class=\"CHive\"><team>red</team><angle>x</angle>"
            "<position>12 13</position><id>keep</id></QZObject></use>"
            "<use><QZObject class=\"CTurret\"><team>2</team></QZObject></use>")));
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    // "red" and "x" hold no number: atoi and atof make them 0.
    EXPECT_EQ(objects[0]->GetTeam(), TEAM_BLUE);
    EXPECT_EQ(objects[0]->GetAngle(), 0.0f);
    // A position without its coordinates has nothing to read: skipped.
    EXPECT_EQ(objects[0]->GetPos(), ToWorld({3, 4}));
    EXPECT_TRUE(log.Contains("position \"without x and y\"")) << log.Text();
    // Stands after the faulty position in the element, so reading went on past it. The second
    // object shows that the import as a whole went on too.
    EXPECT_EQ(objects[0]->GetId(), "keep");
    EXPECT_EQ(objects[1]->GetTeam(), 2);
}

TEST_F(LevelObjectsTest, AClassCanFollowUpOnceItsEntityIsInTheWorld)
{
    std::vector<CEntity*> followed;
    // The fixture has already registered this class, and the factory refuses a name that is taken,
    // so the old maker must go first.
    m_factory.Unregister("CHuman");
    m_factory.Register(
        "CHuman",
        [](const EntitySpawn& spawn) -> CEntity* { return new CFakeObject(spawn.world, "CHuman", spawn); },
        [&](CEntity* entity)
        {
            // The follow-up runs when its entity has just been added and is still the newest
            // pending one, before the merge that moves it into the entity list.
            EXPECT_EQ(m_world->GetPendingEntities().back(), entity);
            followed.push_back(entity);
        });
    // The refused call must also leave the existing entry in place. Had it been replaced, its
    // maker would return null and the follow-up below would not be reached.
    EXPECT_FALSE(m_factory.Register("CHuman", [](const EntitySpawn&) -> CEntity* { return nullptr; }));
    ASSERT_TRUE(
        m_world->GetLevelObjects().LoadObjectsSVG(Level("", "<use><QZObject class=\"CHuman\"/></use>")));
    ASSERT_EQ(followed.size(), 1u);
    // The merge keeps the same object, so a pointer taken in the follow-up still matches the
    // entity in the world.
    EXPECT_EQ(followed[0], m_world->GetEntities()[0]);
}

// A marine that reads "auto" as the real one does.
class CLoadedMarine : public CFakeMarine
{
public:
    using CFakeMarine::CFakeMarine;
    // A missing element or a missing child counts as a player's marine, and so does any text other
    // than exactly "true".
    void LoadFromXML(const TiXmlElement* element) override
    {
        const char* computer = element ? XmlChildText(element, "auto") : nullptr;
        if (computer && std::string(computer) == "true")
            MakeAutoMarine();
        CEntity::LoadFromXML(element);
    }
};

TEST_F(LevelObjectsTest, APlayersMarinePlacedByTheDrawingTakesASlotInTheRespawnList)
{
    m_factory.Unregister("CHuman");
    // Both marines are built with the same arguments and differ only after their XML is read.
    // Whether one gets a slot can therefore be settled only once loading is done.
    m_factory.Register("CHuman",
                       [](const EntitySpawn& spawn) -> CEntity*
                       { return new CLoadedMarine(spawn.world, spawn.position, WT_MINIGUN, false); });
    // A reference to the squad's own list, so it shows slots added by the import. The old size has
    // to be copied before that.
    const std::vector<SquadSlot>& slots = m_world->GetSquad().GetSlots();
    const size_t before = slots.size();
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(
        Level("", "<use transform=\"translate(3,4)\"><QZObject class=\"CHuman\"/></use>"
                  "<use><QZObject class=\"CHuman\"><auto>true</auto></QZObject></use>")));
    ASSERT_EQ(m_world->GetEntityCount(), 2);
    // The computer's marine has no slot.
    ASSERT_EQ(slots.size(), before + 1);
    // Entities keep the order of the drawing, so index 0 is the marine without the "auto" child.
    const CEntity* player = m_world->GetEntityByIndex(0);
    EXPECT_EQ(slots.back().marineKey, player->GetHandleKey());
    EXPECT_EQ(slots.back().weaponType, WT_MINIGUN);
    // The slot holds the position the drawing gave the marine, not the origin or an empty value.
    EXPECT_EQ(slots.back().lastPos, ToWorld({3, 4}));
}

TEST_F(LevelObjectsTest, WorldFilesReplaceTheEntitiesOnlyWhenTheyAreWorldFiles)
{
    m_world->AddEntity(new CTestEntity(m_world.get()), false);
    m_world->MergePendingEntities();
    // A root of another name, a tag that is not closed, and no text at all. Each is refused before
    // the world is touched.
    for (const char* text : {"<Level><CHive/></Level>", "<World><CHive></World>", ""})
    {
        const std::string file = Write("bad.xml", text);
        EXPECT_FALSE(m_world->GetLevelObjects().LoadWorldXML(file)) << text;
        // Unlike LoadObjectsSVG, which empties the world before it opens the file, this loader
        // leaves the entities in place when it fails.
        EXPECT_EQ(m_world->GetEntityCount(), 1) << text;
    }
    // The class comes from the element's name or, as with Thing, from its class attribute. An
    // element that names no known class is passed over and the load still succeeds.
    ASSERT_TRUE(m_world->GetLevelObjects().LoadWorldXML(
        Write("world.xml", "<World><CHive><position x=\"4.5\" y=\"-2\"/></CHive>"
                           "<Thing class=\"CTurret\"><team>1</team></Thing>"
                           "<Unknown/></World>")));
    const auto objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->className, "CHive");
    // Positions in a world file are already in world units, so the map's transform is not applied.
    EXPECT_EQ(objects[0]->GetPos(), vect2f(4.5f, -2.0f));
    EXPECT_EQ(objects[0]->postLoadScale, 1.0f);
    EXPECT_EQ(objects[1]->className, "CTurret");
    // An element without a position leaves its object at the origin.
    EXPECT_EQ(objects[1]->GetPos(), vect2f(0, 0));
    EXPECT_EQ(objects[1]->GetTeam(), 1);
}

// The factory makes more than a level may place: bullets, grenades, mines and
// effects come only from the game itself.
TEST_F(LevelObjectsTest, OnlyTheLevelObjectClassesArePlaced)
{
    // The makers are registered so that the factory could build these classes. If none appears, it
    // is the loader that refused them, not a missing maker.
    for (const char* name : {"CBullet", "CGrenade", "CZombieMine"})
    {
        const std::string className = name;
        m_factory.Register(className,
                           [className](const EntitySpawn& spawn) -> CEntity*
                           { return new CFakeObject(spawn.world, className, spawn); });
    }
    CLogCapture log;
    ASSERT_TRUE(m_world->GetLevelObjects().LoadObjectsSVG(
        Level("<rect id=\"mine\"><QZObject class=\"CZombieMine\"/></rect>",
              "<use xlink:href=\"#mine\"/><use><QZObject class=\"CBullet\"/></use>"
              "<use><QZObject class=\"CHive\"/></use>")));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->className, "CHive");

    ASSERT_TRUE(m_world->GetLevelObjects().LoadWorldXML(
        Write("world.xml", "<World><CGrenade/><CZombieMine/><CTurret/></World>")));
    // The world file takes the other route to a class, through the element's name, and is held to
    // the same list. The count of one also shows that the CHive from the drawing is gone.
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(Objects()[0]->className, "CTurret");
}

// Walks siblings in the loop and children by recursion, so a null element simply ends it. The ids
// go into a vector, which keeps duplicates; a set would hide the very thing the caller compares.
void CollectIds(const TiXmlElement* element, std::vector<std::string>& ids)
{
    for (; element; element = element->NextSiblingElement())
    {
        if (const char* id = element->Attribute("id"))
            ids.push_back(id);
        CollectIds(element->FirstChildElement(), ids);
    }
}

TEST_F(LevelObjectsTest, TheExportHoldsTheMapAndCapturePointsUnderIdsUsedOnce)
{
    // A template whose own ids are the ones the export would give first.
    CAliasScope root("ROOT", m_dir.Path());
    // The export finds its template through the ROOT alias set above. One of the ids sits on a
    // layer group and one on a defs element, so the ids in use have to be gathered from the whole
    // template, not just from paths and uses.
    m_dir.Write("templateLvl.svg",
                "<svg xmlns:inkscape=\"i\"><defs id=\"use5000\"/>"
                "<svg:g inkscape:label=\"Map\"><path id=\"path5000\" d=\"M 0,0 L 1,0 L 1,1 Z\"/></svg:g>"
                "<g inkscape:label=\"Map\"/><g inkscape:label=\"Objects\"/>"
                "<svg:g inkscape:label=\"Objects\" id=\"path5001\"/></svg>");
    auto* held = new CTestEntity(m_world.get(), vect2f(10, 20));
    auto* alien = new CTestEntity(m_world.get(), vect2f(30.5f, 40));
    m_world->AddEntity(held, false);
    m_world->AddEntity(alien, false);
    RegisterCapturePoint(*m_world, held, true);
    RegisterCapturePoint(*m_world, alien, false);

    const std::string out = m_dir.File("out.svg");
    ASSERT_TRUE(m_world->GetLevelObjects().ExportLevelSVG(out));
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(out));
    std::vector<std::string> ids;
    CollectIds(document.RootElement(), ids);
    // A set drops repeats, so equal sizes mean that each id was used once.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());

    // Unprefixed groups are no layers: nothing is written into them.
    for (const TiXmlElement* plain = document.RootElement()->FirstChildElement("g"); plain;
         plain = plain->NextSiblingElement("g"))
        EXPECT_EQ(plain->FirstChildElement(), nullptr) << plain->Attribute("inkscape:label");
    const TiXmlElement* map = document.RootElement()->FirstChildElement("svg:g");
    int paths = 0;
    for (const TiXmlElement* path = map->FirstChildElement(); path; path = path->NextSiblingElement())
        paths += path->ValueStr() == "path" || path->ValueStr() == "svg:path";
    // The template's own path stays, and the export adds one path for each polygon of the map.
    EXPECT_EQ(paths, 1 + static_cast<int>(m_world->GetVectorMap().GetPolygons().size()));

    // The template took "use5000": the first point moves to a spare number.
    struct Use
    {
        const char* id;
        const char* href;
        const char* transform;
    };
    // Points count up from use5000 and the marks of a held point take the numbers after the last
    // point, here 5002 and 5003. The displaced first id goes past those to 5004. A held point
    // writes three uses, any other point one.
    const Use expected[] = {{"use5004", "#path3273", "translate(103.215,77.1378)"},
                            {"use5002", "#path3988", "translate(103.165,94.3215)"},
                            {"use5003", "#g6044", "translate(264.219,140.319)"},
                            {"use5001", "#g4410", "translate(123.715,37.6842)"}};
    // Stepping by name passes over the unprefixed groups in between and reaches the prefixed
    // Objects layer.
    const TiXmlElement* use = map->NextSiblingElement("svg:g")->FirstChildElement("svg:use");
    for (const Use& e : expected)
    {
        // Stops the test if the list is too short, before the null element would be read.
        ASSERT_NE(use, nullptr) << e.id;
        EXPECT_STREQ(use->Attribute("id"), e.id);
        EXPECT_STREQ(use->Attribute("xlink:href"), e.href);
        EXPECT_STREQ(use->Attribute("transform"), e.transform);
        use = use->NextSiblingElement("svg:use");
    }
    EXPECT_EQ(use, nullptr);

    CLogCapture log;
    // An empty template cannot be used. The export must then return false, name the template in
    // the log and leave no output file behind.
    m_dir.Write("templateLvl.svg", "");
    EXPECT_FALSE(m_world->GetLevelObjects().ExportLevelSVG(m_dir.File("none.svg")));
    EXPECT_FALSE(std::ifstream(m_dir.File("none.svg")).good());
    EXPECT_TRUE(log.Contains("templateLvl.svg"));
}
} // namespace

namespace
{
TEST_F(LevelObjectsTest, AnExportWithTheShippedTemplateReadsItsCapturePointsBack)
{
    CAliasScope root("ROOT", std::string(KRELVANE_SOURCE_DIR) + "/game");
    const vect2f places[] = {{40, 50}, {120.25f, 90}};
    // The loop variable has to be a reference: the first point is marked as held by comparing
    // addresses, and a copy would not match.
    for (const vect2f& at : places)
    {
        auto* point = new CTestEntity(m_world.get(), at);
        m_world->AddEntity(point, false);
        RegisterCapturePoint(*m_world, point, &at == &places[0]);
    }
    const std::string out = m_dir.File("exported.svg");
    ASSERT_TRUE(m_world->GetLevelObjects().ExportLevelSVG(out));

    // A second level built from the export alone: its floor is the first
    // one's, and the capture points come back where they stood.
    auto copy = MakeHeadlessWorld();
    copy->SetEntityFactory(&m_factory);
    // As in play, the floor comes first, because it sets the transform used for the objects.
    ASSERT_TRUE(copy->GetVectorMap().ImportSvgLevel("OBJTEST:exported.svg"));
    EXPECT_EQ(copy->GetVectorMap().GetWidth(), m_world->GetVectorMap().GetWidth());
    ASSERT_TRUE(copy->GetLevelObjects().LoadObjectsSVG("OBJTEST:exported.svg"));
    // The held point was written as three uses but comes back as one entity, so the marks beside
    // it add no objects of their own.
    ASSERT_EQ(copy->GetEntityCount(), 2);
    for (int i = 0; i < 2; ++i)
    {
        const auto* point = dynamic_cast<CFakeObject*>(copy->GetEntityByIndex(i));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->className, "CCapturePoint");
        // The export writes coordinates as short decimals, so a small error is left after the way
        // out and back.
        EXPECT_NEAR(point->GetPos().x, places[i].x, 1e-3f);
        EXPECT_NEAR(point->GetPos().y, places[i].y, 1e-3f);
    }
}
} // namespace

namespace
{
TEST_F(LevelObjectsTest, HeldPointsCarryTheirMarksUnderIdsOfTheirOwn)
{
    struct Case
    {
        const char* name;
        // One entry per capture point, so its length also gives the number of points.
        std::vector<bool> held;
        int removed; // index of a point gone before the export, or -1
        std::vector<std::pair<const char*, const char*>> uses;
    };
    // With three points the numbers 5000 to 5002 belong to the points, so the held one's two marks
    // start at 5003. With two points they start at 5002, and the second held point moves on to
    // 5004 and 5005.
    const Case cases[] = {
        {"the first of three held",
         {true, false, false},
         -1,
         {{"use5000", "#path3273"},
          {"use5003", "#path3988"},
          {"use5004", "#g6044"},
          {"use5001", "#g4410"},
          {"use5002", "#g4410"}}},
        // The second held point's marks would repeat the first's numbers.
        {"two held",
         {true, true},
         -1,
         {{"use5000", "#path3273"},
          {"use5002", "#path3988"},
          {"use5003", "#g6044"},
          {"use5001", "#path3273"},
          {"use5004", "#path3988"},
          {"use5005", "#g6044"}}},
        {"a point gone keeps its number", {false, false}, 0, {{"use5001", "#g4410"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each case starts with no capture points, so the numbering begins again
        // at 0.
        auto world = MakeHeadlessWorld();
        for (size_t i = 0; i < c.held.size(); ++i)
        {
            auto* point = new CTestEntity(world.get(), vect2f(10.0f * i, 5.0f));
            world->AddEntity(point, false);
            RegisterCapturePoint(*world, point, c.held[i]);
        }
        // Merged now because the removal below finds its point by index in the entity list.
        world->MergePendingEntities();
        // Gone from the world's table, as a removed entity is.
        if (c.removed >= 0)
            world->GetEntityHandleTable().Remove(world->GetEntityByIndex(c.removed)->GetHandleKey());
        // A bare layer and an empty set stand for a template without ids, so no number is
        // displaced except by the points themselves.
        TiXmlElement layer("svg:g");
        std::set<std::string> ids;
        world->GetLevelObjects().ExportObjectsToSVG(&layer, ids);
        std::vector<std::pair<std::string, std::string>> written;
        for (const TiXmlElement* use = layer.FirstChildElement(); use; use = use->NextSiblingElement())
            written.emplace_back(use->Attribute("id"), use->Attribute("xlink:href"));
        // The loop below indexes c.uses by the entries written, so the sizes must agree first.
        ASSERT_EQ(written.size(), c.uses.size());
        for (size_t i = 0; i < written.size(); ++i)
        {
            EXPECT_EQ(written[i].first, c.uses[i].first) << i;
            EXPECT_EQ(written[i].second, c.uses[i].second) << i;
        }
    }
}
} // namespace
