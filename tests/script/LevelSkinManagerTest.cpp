#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/LuaTable.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "script/LevelSkinManager.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>
#include <luabind/object.hpp>

namespace
{
// Skins run from a root folder of the test's own, laid out as the game's.
class LevelSkinManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { FileHashChecker::GetInstance().ClearCache(); }
    void TearDown() override { FileHashChecker::GetInstance().ClearCache(); }

    void WriteSkin(const std::string& name, const std::string& text)
    {
        boost::filesystem::create_directories(m_root.Path() + "/Data/levels/skins");
        m_root.Write("Data/levels/skins/" + name, text);
    }
    std::string SkinName(LevelSkinManager& skins)
    {
        return LuaTable::GetString(skins.GetLevelSkin(), "Name");
    }

    CTempDir m_root;
    CAliasScope m_rootAlias{"ROOT", m_root.Path()};
    CAliasScope m_dataAlias{"DATA", m_root.Path() + "/Data"};
};
} // namespace

TEST_F(LevelSkinManagerTest, ShippedSkinsGiveEveryFieldItsType)
{
    CAliasScope root("ROOT", KRELVANE_GAME_DIR);
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    const char* const strings[] = {"FloorTexture",     "WallTexture",       "WallColour",
                                   "FloorNoiseDecals", "WallContourDecals", "FloorInfestDecals",
                                   "WallInfestDecals"};
    const char* const booleans[] = {"AmbientOcculusion", "WallDecalStencilOn"};
    const char* const numbers[] = {
        "WallDecalThresholdJitter", "WallDecalOverlapFactor",  "WallDecalAngleJitter",
        "WallDecalSizeJitter",      "WallDecalShadowFactor",   "WallDecalShadowCutoffStart",
        "WallDecalShadowCutoffEnd", "FloorDecalOverlapFactor", "WallInfestThresholdJitter",
        "WallInfestAngleJitter",    "WallInfestSizeJitter",    "WallInfestResolution",
        "WallInfestOverlapFactor"};
    const char* const colours[] = {"WallDecalColour", "FloorDecalColour", "WallInfestColour"};

    for (const char* skin : {"", "caves.lua", "hatchery.lua", "jungle.lua"})
    {
        SCOPED_TRACE(*skin ? skin : "the default skin");
        CLogCapture log;
        LevelSkinManager skins;
        ASSERT_TRUE(skins.LoadDefaultSkin());
        ASSERT_TRUE(skins.LoadLevelSkin(skin));
        EXPECT_EQ(log.Text(), "");

        const luabind::object table = skins.GetLevelSkin();
        ASSERT_TRUE(LuaTable::IsTable(table));
        std::string text;
        bool flag = false;
        float number = 0.0f;
        for (const char* key : strings)
            EXPECT_TRUE(LuaTable::TryGetString(table, key, text) && !text.empty()) << key;
        for (const char* key : booleans)
            EXPECT_TRUE(LuaTable::TryGetBool(table, key, flag)) << key;
        for (const char* key : numbers)
            EXPECT_TRUE(LuaTable::TryGetFloat(table, key, number)) << key;
        // Overlap factors divide the decal radius.
        EXPECT_GT(LuaTable::GetFloat(table, "WallDecalOverlapFactor"), 0.0f);
        EXPECT_GT(LuaTable::GetFloat(table, "FloorDecalOverlapFactor"), 0.0f);
        EXPECT_GT(LuaTable::GetFloat(table, "WallInfestOverlapFactor"), 0.0f);
        for (const char* key : colours)
            EXPECT_GT(LuaTable::GetFloat(LuaTable::GetTable(table, key), "a"), 0.0f) << key;

        LevelMaterial wall;
        ASSERT_TRUE(skins.FindMaterial(CVectorMap::kWallMaterial, wall));
        EXPECT_TRUE(wall.solid);
        EXPECT_FALSE(wall.texture.empty());
        EXPECT_FALSE(wall.trimGroup.empty());
        EXPECT_GT(wall.colour[3], 0.0f);
        LevelMaterial floor;
        ASSERT_TRUE(skins.FindMaterial("Floor", floor));
        EXPECT_FALSE(floor.solid);
    }
}

TEST_F(LevelSkinManagerTest, TheMapsWallsTakeTheirMaterialFromTheSkinsTable)
{
    CAliasScope data("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    LevelSkinManager skins;
    ASSERT_TRUE(skins.LoadBuffer("LevelSkin = { Name = 'rock', Materials = { SolidWall = { Solid = true, "
                                 "Colour = { r = 0.25, g = 0.5, b = 0.75, a = 1 } } } }"));
    CVectorMap map;
    EXPECT_FALSE(map.GetLevelSkinTable().is_valid()) << "no skin, no table";
    map.SetLevelSkin(&skins);
    EXPECT_EQ(LuaTable::GetString(map.GetLevelSkinTable(), "Name"), "rock");
    CRandomGenerator::GetInstance().Seed(5);
    map.Randomize(4000.0f);
    ASSERT_FALSE(map.GetPolygons().empty());
    for (const auto& polygon : map.GetPolygons())
    {
        EXPECT_TRUE(polygon->HasFlag(PF_SOLID));
        EXPECT_EQ(polygon->GetColour().g, 0.5f);
    }
}

TEST_F(LevelSkinManagerTest, SkinStateOffersOnlyLogAndInclude)
{
    CLogCapture log;
    LevelSkinManager skins;
    EXPECT_TRUE(skins.LoadBuffer("Log('skin ready') HasInclude = Include ~= nil"));
    EXPECT_TRUE(LuaTable::GetBool(skins.GetGlobals(), "HasInclude"));
    EXPECT_TRUE(log.Contains("skin ready\n"));
    for (const char* library : {"string", "math", "table", "io", "os", "pairs", "print", "load", "dofile"})
    {
        luabind::object value = skins.GetGlobals()[library];
        EXPECT_EQ(luabind::type(value), LUA_TNIL) << library;
    }
    // Reset brings the functions back in the fresh state, without the old skin.
    ASSERT_TRUE(skins.LoadBuffer("LevelSkin = { Name = 'old' }"));
    skins.Reset();
    EXPECT_FALSE(skins.GetLevelSkin().is_valid());
    EXPECT_TRUE(skins.LoadBuffer("Log('again')"));
    EXPECT_TRUE(log.Contains("again\n"));
}

TEST_F(LevelSkinManagerTest, LevelSkinNamesOnlyABareLuaFileOfTheSkinsFolder)
{
    WriteSkin("caves.lua", "LevelSkin = { Name = 'default' }");
    WriteSkin("ice.lua", "LevelSkin = { Name = 'ice' }");
    m_root.Write("Data/outside.lua", "LevelSkin = { Name = 'outside' }");

    const char* const refused[] = {
        "../outside.lua", "..",  "sub/ice.lua", "sub\\ice.lua", "/etc/ice.lua", "DATA:levels/skins/ice.lua",
        "ice.txt",        "ice", ".lua",        "ice.lua/",
    };
    for (const char* name : refused)
    {
        CLogCapture log;
        LevelSkinManager skins;
        ASSERT_TRUE(skins.LoadDefaultSkin());
        EXPECT_FALSE(skins.LoadLevelSkin(name)) << name;
        EXPECT_TRUE(log.Contains("refused skin")) << name;
        EXPECT_EQ(SkinName(skins), "default") << name;
    }
    // An embedded NUL would cut the name short when the file is opened.
    {
        LevelSkinManager skins;
        ASSERT_TRUE(skins.LoadDefaultSkin());
        EXPECT_FALSE(skins.LoadLevelSkin(std::string("ice.lua\0.lua", 12)));
        EXPECT_EQ(SkinName(skins), "default");
    }

    LevelSkinManager skins;
    ASSERT_TRUE(skins.LoadDefaultSkin());
    EXPECT_TRUE(skins.LoadLevelSkin(""));
    EXPECT_EQ(SkinName(skins), "default");
    EXPECT_TRUE(skins.LoadLevelSkin("ice.lua"));
    EXPECT_EQ(SkinName(skins), "ice");

    // A level skin that is missing leaves no skin at all, not the default.
    CLogCapture log;
    EXPECT_FALSE(skins.LoadLevelSkin("missing.lua"));
    EXPECT_TRUE(log.Contains("LuaObject::LoadFile failed: ")) << log.Text();
    EXPECT_FALSE(LuaTable::IsTable(skins.GetLevelSkin()));
}

TEST_F(LevelSkinManagerTest, AFailingIncludeDoesNotStopTheSkin)
{
    WriteSkin("broken_part.lua", "Broken = {\n");
    WriteSkin("caves.lua", R"(
LevelSkin = { Name = 'before' }
Include("DATA:levels/skins/broken_part.lua")
LevelSkin.After = true
)");
    CLogCapture log;
    LevelSkinManager skins;
    EXPECT_TRUE(skins.LoadDefaultSkin());
    EXPECT_TRUE(LuaTable::GetBool(skins.GetLevelSkin(), "After"));
    EXPECT_TRUE(log.Contains("LUA Include() failed: [string \"Broken = {...\"]:")) << log.Text();
}

TEST_F(LevelSkinManagerTest, MaterialsReachTheVectorMap)
{
    CAliasScope maps("MAPTEST", std::string(KRELVANE_TEST_DATA) + "/map");
    const struct
    {
        const char* what;
        const char* skin;
        bool solid;
        float red;
    } cases[] = {
        {"a solid wall",
         "LevelSkin = { Materials = { SolidWall = { Solid = true, Colour = { color = '#ff0000' } } } }", true,
         1.0f},
        // Without Solid = true a wall loses its collision.
        {"a wall not marked solid", "LevelSkin = { Materials = { SolidWall = { Colour = { r = 0.5 } } } }",
         false, 0.5f},
        {"a skin without the wall material", "LevelSkin = { Materials = { Floor = { Solid = true } } }",
         false, 0.0f},
        {"no skin table", "", false, 0.0f},
        {"a skin whose script failed first",
         "LevelSkin = { Materials = { SolidWall = { Solid = true } } } error('x')", true, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelSkinManager skins;
        skins.LoadBuffer(c.skin);
        CVectorMap map;
        map.SetLevelSkin(&skins);
        ASSERT_TRUE(map.ImportSvgLevel("MAPTEST:small_level.svg"));
        ASSERT_FALSE(map.GetPolygons().empty());
        for (const auto& polygon : map.GetPolygons())
        {
            EXPECT_EQ((polygon->GetFlags() & PF_SOLID) != 0, c.solid);
            EXPECT_FLOAT_EQ(polygon->GetColour().r, c.red);
        }
        EXPECT_EQ(map.GetWallSegments().empty(), !c.solid);
    }
}

// Only the constant "TrimMethod" chooses the wall trims: a field of that name
// in the skin's table is no field of the skin's.
TEST_F(LevelSkinManagerTest, ATrimMethodInTheSkinIsNotRead)
{
    CAliasScope maps("MAPTEST", std::string(KRELVANE_TEST_DATA) + "/map");
    CConstantManager::GetInstance().SetString("TrimMethod", "");
    LevelSkinManager skins;
    ASSERT_TRUE(
        skins.LoadBuffer("LevelSkin = { TrimMethod = 'sparse', Materials = { SolidWall = { Solid = true "
                         "} } }"));
    CVectorMap map;
    map.SetLevelSkin(&skins);
    ASSERT_TRUE(map.ImportSvgLevel("MAPTEST:small_level.svg"));
    EXPECT_EQ(map.GetTrimMethod(), "");
    for (const auto& polygon : map.GetPolygons())
        EXPECT_TRUE(polygon->GetTrimStrip().empty());
}
