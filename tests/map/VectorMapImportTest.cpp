#include "MapFixtures.h"

#include "engine/FileHashChecker.h"
#include "engine/PathAliases.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
class VectorMapImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CPathAliases::GetInstance().SetAlias("MAPTEST", std::string(KRELVANE_TEST_DATA) + "/map");
        CPathAliases::GetInstance().SetAlias("MAPTMP", m_dir.Path());
        // Each test writes its own files; nothing read by an earlier test may
        // answer for them.
        FileHashChecker::GetInstance().ClearCache();
        LevelMaterial wall;
        wall.solid = true;
        m_skin.SetMaterial("SolidWall", wall);
        m_map.SetLevelSkin(&m_skin);
    }
    void TearDown() override { FileHashChecker::GetInstance().ClearCache(); }

    std::string WriteLevel(const std::string& name, const std::string& text)
    {
        m_dir.Write(name, text);
        return "MAPTMP:" + name;
    }

    // A level drawing with only a "Map" layer holding the given path data.
    static std::string MapLevel(const std::vector<std::string>& paths, const std::string& root = "svg")
    {
        const std::string g = root == "svg" ? "g" : "svg:g";
        const std::string path = root == "svg" ? "path" : "svg:path";
        std::string text =
            "<" + root + " height=\"600\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\">";
        text += "<" + g + " inkscape:label=\"Map\" inkscape:groupmode=\"layer\">";
        for (const std::string& d : paths)
            text += "<" + path + " d=\"" + d + "\"/>";
        text += "</" + g + "></" + root + ">";
        return text;
    }

    CTempDir m_dir;
    CLevelSkinTable m_skin;
    CVectorMap m_map;
};

std::string NestedGroups(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<g>";
    text += "<path d=\"M 0,0 L 10,0 10,10 z\"/>";
    for (int i = 0; i < levels; ++i)
        text += "</g>";
    return text;
}

bool HasPoint(const CPolygon& polygon, const vect2f& p)
{
    for (int i = 0; i < polygon.GetPointCount(); ++i)
    {
        if ((polygon.GetPoint(i) - p).Length() < 1e-3f)
            return true;
    }
    return false;
}
} // namespace

TEST_F(VectorMapImportTest, ReadsTheMapAndMasksLayersOfAnInkscapeDrawing)
{
    ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));

    // The outline, the block and the block two sub-groups down; the rectangle
    // and the layers "Objects", "map" and "Map " bring nothing.
    ASSERT_EQ(m_map.GetPolygons().size(), 3u);
    ASSERT_EQ(m_map.GetMasks().size(), 1u);

    // The outline spans 20..380 by 20..280 in the drawing; the fit moves it to
    // start at the margin, and the mask reaching further left does not count.
    EXPECT_FLOAT_EQ(m_map.GetWidth(), 420.0f);
    EXPECT_FLOAT_EQ(m_map.GetHeight(), 320.0f);
    EXPECT_FLOAT_EQ(m_map.GetPolygons()[0]->GetBounds().minX, 30.0f);
    EXPECT_FLOAT_EQ(m_map.GetPolygons()[0]->GetBounds().minY, 30.0f);
    EXPECT_TRUE(HasPoint(*m_map.GetMasks()[0], {-30.0f, 50.0f}));
    // The nested path moves by both group translations, (10, 20) + (1, 2).
    EXPECT_TRUE(HasPoint(*m_map.GetPolygons()[2], {200.0f + 11 + 10, 150.0f + 22 + 10}));
    // No "svg:svg" root, no flip: the drawing's points map by the shift alone.
    EXPECT_EQ(m_map.GetSvgToWorldTransform().TransformPoint({20, 20}), vect2f(30, 30));

    EXPECT_FALSE(m_map.GetPolygons()[0]->IsClockwise());
    EXPECT_TRUE(m_map.GetPolygons()[1]->IsClockwise());
    EXPECT_TRUE(m_map.GetPolygons()[2]->IsClockwise());
    EXPECT_TRUE(m_map.GetMasks()[0]->IsClockwise());

    // Walls from every map outline, none from the mask; grids of cell size 1
    // to 256 for a map 420 wide.
    EXPECT_EQ(m_map.GetWallSegments().size(), 4u + 4u + 3u);
    ASSERT_EQ(m_map.GetSegmentGrids().size(), 9u);
    EXPECT_FLOAT_EQ(m_map.GetSegmentGrids().back()->GetCellSize(), 256.0f);

    // Triangles cover the floor and nothing else.
    ASSERT_FALSE(m_map.GetTriangles().empty());
    for (const auto& triangle : m_map.GetTriangles())
    {
        const vect2f centre = (triangle->corners[0] + triangle->corners[1] + triangle->corners[2]) / 3.0f;
        EXPECT_FALSE(m_map.IsInsideWall(centre));
        EXPECT_EQ(m_map.GetTriangleGrid().FindTriangle(centre), triangle.get());
    }
    EXPECT_EQ(m_map.GetTriangleGrid().FindTriangle({130.0f, 125.0f}), nullptr); // inside the block
    const CPath path = m_map.FindPath({50, 50}, {380, 280});
    EXPECT_GE(path.GetPointCount(), 2);
}

TEST_F(VectorMapImportTest, OnlyThePrefixedRootFlipsTheDrawing)
{
    const std::vector<std::string> paths = {"M 100,50 L 300,50 L 300,250 L 100,250 Z"};
    for (const std::string root : {"svg", "svg:svg"})
    {
        ASSERT_TRUE(m_map.ImportSvgLevel(
            WriteLevel(root == "svg" ? "plain.svg" : "prefixed.svg", MapLevel(paths, root))));
        const vect2f flipped = m_map.GetSvgFlipTransform().TransformPoint({100, 50});
        EXPECT_EQ(flipped, root == "svg" ? vect2f(100, 50) : vect2f(100, 550)) << root;
        // Whatever the flip, the drawing's corner lands on the map's outline.
        EXPECT_TRUE(
            HasPoint(*m_map.GetPolygons()[0], m_map.GetSvgToWorldTransform().TransformPoint({100, 50})))
            << root;
    }
}

TEST_F(VectorMapImportTest, OutlinesTakeTheirSolidityFromTheSkin)
{
    m_skin.Clear();
    ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
    EXPECT_FALSE(m_map.GetPolygons()[0]->HasFlag(PF_SOLID));
    EXPECT_TRUE(m_map.GetWallSegments().empty());
    // The floor is triangulated all the same, the blocks cut out of it.
    EXPECT_FALSE(m_map.GetTriangles().empty());
    EXPECT_EQ(m_map.GetTriangleGrid().FindTriangle({130.0f, 125.0f}), nullptr);
}

TEST_F(VectorMapImportTest, OutlinesAndMasksTakeTheWholeWallMaterial)
{
    // A texture and a trim group under the names the skin uses; the image file
    // is never read.
    TiXmlDocument atlases;
    atlases.Parse(R"(<assets>
      <atlases><atlas id="0" filename="walls.raw"><sprite id="0" tx="0" ty="0" width="8" height="8"/></atlas></atlases>
      <names><atlas id="0" name="WallTexture"/></names>
      <groups><group name="WallTrims"><id>0</id></group></groups>
    </assets>)");
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(atlases.RootElement(), m_dir.Aliased("")));
    CTexture* wallTexture = CTextureManager::GetInstance().GetTexture("WallTexture");
    CSpriteGroup* wallTrims = CTextureManager::GetInstance().GetSpriteGroup("WallTrims");
    ASSERT_NE(wallTexture, nullptr);
    ASSERT_NE(wallTrims, nullptr);

    LevelMaterial wall;
    wall.texture = "WallTexture";
    wall.trimGroup = "WallTrims";
    wall.colour[0] = 0.5f;
    wall.colour[1] = 0.25f;
    wall.colour[2] = 0.125f;
    wall.colour[3] = 0.75f;
    wall.solid = true;
    CLevelSkinTable otherOnly;
    otherOnly.SetMaterial("Floor", wall);

    struct Case
    {
        const char* name;
        const ILevelSkin* skin;
        bool expectWall;
    };
    CLevelSkinTable full;
    full.SetMaterial("SolidWall", wall);
    const Case cases[] = {
        {"the skin's wall material", &full, true},
        {"a skin without it", &otherOnly, false},
        {"no skin", nullptr, false},
    };
    // Every case imports after a wall-material import, so nothing of the
    // previous material may survive into the defaults.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_map.SetLevelSkin(&full);
        ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
        m_map.SetLevelSkin(c.skin);
        ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
        std::vector<const CPolygon*> outlines;
        for (const auto* list : {&m_map.GetPolygons(), &m_map.GetMasks()})
        {
            for (const auto& polygon : *list)
                outlines.push_back(polygon.get());
        }
        ASSERT_EQ(outlines.size(), 4u);
        for (const CPolygon* polygon : outlines)
        {
            EXPECT_EQ(polygon->GetTexture(), c.expectWall ? wallTexture : CTexture::GetEmpty());
            EXPECT_EQ(polygon->GetTrimGroup(), c.expectWall ? wallTrims : CSpriteGroup::GetDummy());
            EXPECT_EQ(polygon->GetColour(),
                      c.expectWall ? CColour(0.5f, 0.25f, 0.125f, 0.75f) : CColour(0.0f, 0.0f, 0.0f, 1.0f));
            EXPECT_EQ(polygon->HasFlag(PF_SOLID), c.expectWall);
        }
    }
    CTextureManager::GetInstance().Clear();
}

// Every broken drawing is refused with a line that says why. One that cannot
// be read at all leaves the map of no drawing: the margins alone, 60 by 60,
// with six empty segment grids.
TEST_F(VectorMapImportTest, BrokenDrawingsNeverCrashAndFailLoudly)
{
    enum Left
    {
        LEFT_FLOOR,   // loaded: a triangulated floor
        LEFT_MARGINS, // unreadable: the 60 by 60 map of no drawing
        LEFT_NOTHING, // refused after reading: nothing of it, nor of an earlier level
        LEFT_ANY,     // refused with what was read
    };
    struct Case
    {
        const char* name;
        std::string text; // empty: no file at all
        bool loads;
        const char* logged;
        Left left;
    } cases[] = {
        {"a missing file", "", false, "cannot read the level drawing", LEFT_MARGINS},
        {"text that is not XML", "<svg><g>", false, "is not XML", LEFT_MARGINS},
        {"an outline that crosses itself, repeated points and tiny holes",
         MapLevel({"M 0,0 L 200,200 L 200,0 L 0,200 Z",
                   "M 40,90 L 40,90 L 60,90 L 60,110 L 60,110 L 40,110 Z", "M 150,100 L 160,100 Z",
                   "M 170,100 Z", ""}),
         true, "dropped an outline", LEFT_FLOOR},
        {"a floor with no area", MapLevel({"M 0,0 L 100,0 L 200,0 Z"}), false, "failed", LEFT_ANY},
        // Sizes an int cannot count, or whose grids would take gigabytes.
        {"a level wider than an int", MapLevel({"M 0,0 L 3e9,0 3e9,10 0,10 z"}), false,
         "the game holds at most", LEFT_NOTHING},
        {"a level 30,000 units square",
         MapLevel({"M 0,0 L 30000,0 30000,30000 0,30000 z", "M 100,100 L 200,100 200,200 100,200 z"}), false,
         "the game holds at most", LEFT_NOTHING},
        {"groups nested 20,000 deep", MapLevel({}).insert(MapLevel({}).find("</g>"), NestedGroups(20000)),
         false, "nested deeper than", LEFT_MARGINS},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        // An earlier level in the map each time.
        ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
        CLogCapture log;
        const std::string name = "broken" + std::to_string(index++) + ".svg";
        const std::string file = c.text.empty() ? "MAPTMP:missing.svg" : WriteLevel(name, c.text);
        EXPECT_EQ(m_map.ImportSvgLevel(file), c.loads) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << log.Text();
        switch (c.left)
        {
        case LEFT_FLOOR:
            EXPECT_FALSE(m_map.GetTriangles().empty()) << c.name;
            break;
        case LEFT_MARGINS:
            EXPECT_TRUE(m_map.GetPolygons().empty()) << c.name;
            EXPECT_FLOAT_EQ(m_map.GetWidth(), 60.0f) << c.name;
            EXPECT_FLOAT_EQ(m_map.GetHeight(), 60.0f) << c.name;
            EXPECT_EQ(m_map.GetSegmentGrids().size(), 6u) << c.name;
            EXPECT_TRUE(m_map.GetTriangles().empty()) << c.name;
            break;
        case LEFT_NOTHING:
            EXPECT_TRUE(m_map.GetPolygons().empty()) << c.name;
            EXPECT_TRUE(m_map.GetSegmentGrids().empty()) << c.name;
            break;
        case LEFT_ANY:
            break;
        }
    }
}

TEST_F(VectorMapImportTest, ADrawingWithoutAMapLayerGivesAnEmptyMapOfTheMargin)
{
    CLogCapture log;
    EXPECT_TRUE(m_map.ImportSvgLevel(WriteLevel("nomap.svg", "<svg><g inkscape:label=\"Objects\"/></svg>")));
    EXPECT_TRUE(log.Contains("has no outline"));
    EXPECT_FLOAT_EQ(m_map.GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(m_map.GetHeight(), 60.0f);
    EXPECT_EQ(m_map.GetSegmentGrids().size(), 6u);
    EXPECT_TRUE(m_map.GetTriangles().empty());
    // Both ends are off any floor: the straight path.
    EXPECT_EQ(m_map.FindPath({10, 10}, {50, 50}).GetPointCount(), 2);
}

TEST_F(VectorMapImportTest, ImportingAgainReplacesEverything)
{
    ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
    const size_t triangles = m_map.GetTriangles().size();
    const size_t portals = m_map.GetPortals().size();
    ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
    EXPECT_EQ(m_map.GetPolygons().size(), 3u);
    EXPECT_EQ(m_map.GetWallSegments().size(), 11u);
    EXPECT_EQ(m_map.GetTriangles().size(), triangles);
    EXPECT_EQ(m_map.GetPortals().size(), portals);
    EXPECT_EQ(m_map.GetOffsetTransform().TransformPoint({0, 0}), vect2f(10, 10));
}

TEST_F(VectorMapImportTest, ExportsOutlinesCounterClockwiseFirst)
{
    ASSERT_TRUE(m_map.ImportSvgLevel("MAPTEST:small_level.svg"));
    TiXmlElement root("svg:g");
    m_map.ExportSvgPaths(&root);
    std::vector<std::string> ids;
    for (const TiXmlElement* e = root.FirstChildElement(); e; e = e->NextSiblingElement())
        ids.push_back(e->Attribute("id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"path5000", "path5001", "path5002"}));
}

TEST_F(VectorMapImportTest, TheShippedCrossingLevelIsOneConnectedFloor)
{
    CPathAliases::GetInstance().SetAlias("GAMEDATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    ASSERT_TRUE(m_map.ImportSvgLevel("GAMEDATA:levels/crossing/crossing.svg"));
    EXPECT_EQ(m_map.GetPolygons().size(), 9u);
    EXPECT_EQ(m_map.GetMasks().size(), 2u);
    // The drawing is 1130 x 830 between its outermost points.
    EXPECT_NEAR(m_map.GetWidth(), 1130.0f + 60.0f, 1.0f);
    EXPECT_NEAR(m_map.GetHeight(), 830.0f + 60.0f, 1.0f);

    CRandomGenerator random;
    random.Seed(7);
    for (int i = 0; i < 40; ++i)
    {
        const vect2f a = mapfixtures::RandomFloorPoint(m_map, random, 5.0f);
        const vect2f b = mapfixtures::RandomFloorPoint(m_map, random, 5.0f);
        EXPECT_GE(m_map.FindPath(a, b).GetPointCount(), 2)
            << a.x << "," << a.y << " -> " << b.x << "," << b.y;
    }
}
