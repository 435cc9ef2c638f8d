/*
 * Applies materials from a Lua skin table to polygons and checks the texture, trim group, colour
 * and solid flag that result. The fixture loads one atlas into the shared texture manager and runs
 * the skin script, so that names in the skin resolve to real objects. Names or tables that cannot
 * be found must lead to the shared empty texture and dummy group, which the tests compare by
 * pointer.
 */
#include "map/Polygon.h"

#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>
#include <tinyxml.h>

extern "C"
{
#include <lauxlib.h>
#include <lualib.h>
}

namespace
{
// One atlas whose texture and a trim group carry the names the skin uses; the
// raw file is never read (a missing file is an image without pixels).
const char* const kAtlases = R"(<assets>
  <atlases>
    <atlas id="0" filename="walls.raw">
      <sprite id="0" tx="0" ty="0" width="8" height="8"/>
    </atlas>
  </atlases>
  <names><atlas id="0" name="WallTexture"/></names>
  <groups><group name="WallTrims"><id>0</id></group></groups>
</assets>)";

// SolidWall gives its colour as channels and Floor as a string, while Partial leaves out most
// fields. Bare exists but holds no materials.
const char* const kSkin = R"(
LevelSkin = {
  Materials = {
    SolidWall = { TrimGroup = "WallTrims", Texture = "WallTexture", Solid = true,
                  Colour = { r = 0.5, g = 0.25, b = 0.125, a = 0.5 } },
    Floor = { Texture = "WallTexture", Colour = { color = "#ff000080" } },
    Partial = { Colour = { g = 1 }, Solid = 1 },
  },
}
Bare = {}
)";

class PolygonMaterialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TiXmlDocument document;
        document.Parse(kAtlases);
        ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), m_dir.Aliased("")));
        m_lua = luaL_newstate();
        luaL_openlibs(m_lua);
        // Luabind has to be opened on this state before globals are read through it.
        luabind::open(m_lua);
        ASSERT_EQ(luaL_dostring(m_lua, kSkin), 0);
    }
    // The texture manager is a singleton, so its atlases would otherwise stay loaded for the next
    // test.
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        lua_close(m_lua);
    }

    // A name the script never defined gives a nil object, not an error; the "Missing" case relies
    // on this.
    luabind::object Global(const char* name) { return luabind::globals(m_lua)[name]; }

    CTempDir m_dir;
    // Owned by the fixture: created in SetUp and closed in TearDown, so objects from Global must
    // not outlive the test body.
    lua_State* m_lua = nullptr;
};
} // namespace

TEST_F(PolygonMaterialTest, DefaultsAreTheEmptyOnes)
{
    const CPolygon p;
    EXPECT_EQ(p.GetTexture(), CTexture::GetEmpty());
    EXPECT_EQ(p.GetTrimGroup(), CSpriteGroup::GetDummy());
    EXPECT_EQ(p.GetColour(), CColour(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(PolygonMaterialTest, MaterialsFromTheSkinTable)
{
    CTexture* wallTexture = CTextureManager::GetInstance().GetTexture("WallTexture");
    CSpriteGroup* wallTrims = CTextureManager::GetInstance().GetSpriteGroup("WallTrims");
    // Without these two checks, a failed lookup would make the expected values the fallbacks
    // themselves, and the SolidWall row could pass without resolving any name.
    ASSERT_NE(wallTexture, CTexture::GetEmpty());
    ASSERT_NE(wallTrims, CSpriteGroup::GetDummy());

    // The last three rows cover a material absent from a filled skin, an empty skin and a skin
    // that is nil. They expect the same values as a default polygon, not the ones set beforehand.
    const struct
    {
        const char* material;
        const char* table;
        CTexture* texture;
        CSpriteGroup* trims;
        CColour colour;
        bool solid;
    } cases[] = {
        {"SolidWall", "LevelSkin", wallTexture, wallTrims, CColour(0.5f, 0.25f, 0.125f, 0.5f), true},
        {"Floor", "LevelSkin", wallTexture, CSpriteGroup::GetDummy(), ParseColour("#ff000080"), false},
        // Missing channels: r, g, b read 0 and alpha 1; a number is no flag.
        {"Partial", "LevelSkin", CTexture::GetEmpty(), CSpriteGroup::GetDummy(),
         CColour(0.0f, 1.0f, 0.0f, 1.0f), false},
        {"Unknown", "LevelSkin", CTexture::GetEmpty(), CSpriteGroup::GetDummy(), CColour(), false},
        {"SolidWall", "Bare", CTexture::GetEmpty(), CSpriteGroup::GetDummy(), CColour(), false},
        {"SolidWall", "Missing", CTexture::GetEmpty(), CSpriteGroup::GetDummy(), CColour(), false},
    };
    for (const auto& c : cases)
    {
        CPolygon p;
        // Start from another material so that every field must be replaced.
        p.SetTexture("WallTexture");
        p.SetTrimGroup("WallTrims");
        p.SetColour(CColour(0.9f, 0.9f, 0.9f, 0.9f));
        // Set beforehand so that the rows expecting false show the flag being cleared, not merely
        // left unset.
        p.SetFlag(PF_SOLID, true);
        p.ApplyMaterial(c.material, Global(c.table));
        EXPECT_EQ(p.GetTexture(), c.texture) << c.material << " in " << c.table;
        EXPECT_EQ(p.GetTrimGroup(), c.trims) << c.material << " in " << c.table;
        EXPECT_EQ(p.GetColour(), c.colour) << c.material << " in " << c.table;
        EXPECT_EQ(p.HasFlag(PF_SOLID), c.solid) << c.material << " in " << c.table;
    }
}

TEST_F(PolygonMaterialTest, CopiesShareTheMaterial)
{
    CPolygon p;
    p.ApplyMaterial("SolidWall", Global("LevelSkin"));
    const CPolygon copy(p);
    EXPECT_EQ(copy.GetTexture(), p.GetTexture());
    EXPECT_EQ(copy.GetTrimGroup(), p.GetTrimGroup());
    EXPECT_EQ(copy.GetColour(), p.GetColour());
    EXPECT_TRUE(copy.HasFlag(PF_SOLID));
    // An unknown name replaces the wall texture with the empty one; the earlier texture is not
    // kept.
    p.SetTexture("NoSuchTexture");
    EXPECT_EQ(p.GetTexture(), CTexture::GetEmpty());
    p.SetTrimGroup("NoSuchGroup");
    EXPECT_EQ(p.GetTrimGroup(), CSpriteGroup::GetDummy());
}
