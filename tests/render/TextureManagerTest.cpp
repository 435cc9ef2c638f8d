/*
 * Drives the process-wide texture manager through atlas XML parsed from string literals, with
 * small solid-colour raw images written to a temporary folder. One fixture makes no GL context and
 * checks what a load leaves in memory: sprites, names, animations, groups and reduced pixel sizes.
 * The other runs inside a GL context and checks uploads, idle eviction and drawing during a
 * threaded load. A load either takes effect at once or, with AM_ON_MAIN_THREAD, waits until
 * MergePendingAtlases is called. Because the manager outlives every test, both fixtures clear it
 * before and after use.
 */
#include "render/TextureManager.h"

#include "engine/Preferences.h"

#include "render/Animation.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"

#include "RenderTestData.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <tinyxml.h>

namespace
{
// Two atlases (ids 0 and 1) with sprites 0..3, names, an animation and a group.
const char* kMainAtlases = R"(<assets>
  <atlases>
    <atlas id="0" filename="a0.raw" wrapS="GL_REPEAT" wrapT="GL_CLAMP" mipmaps="True" donotcache="no" priority="0.5">
      <sprite id="0" tx="0" ty="0" width="16" height="16" offset_x="-8" offset_y="-8" radius="8" raw_width="16" raw_height="16"/>
      <sprite id="1" tx="16" ty="0" width="16" height="16" radius="6"/>
    </atlas>
    <atlas id="1" filename="a1.raw" mipmaps="true" compress="true" donotcache="Yes">
      <sprite id="2" tx="0" ty="0" width="8" height="8"/>
      <sprite id="3" tx="8" ty="0" width="8" height="8" scale="2"/>
    </atlas>
  </atlases>
  <names>
    <atlas id="1" name="Second"/>
    <atlas id="7" name="Nowhere"/>
    <animation name="Spin" framelen="50" loop="true"><id>0</id><id>99</id><id>1</id></animation>
    <sprite id="0" name="Shadow"/>
    <sprite id="1" name="Spin"/>
    <sprite id="3" name="Wedge"/>
    <sprite id="42" name="Ghost"/>
  </names>
  <groups>
    <group name="Splats"><id threshold="0.5">2</id><id threshold="0.25">3</id><id>77</id></group>
  </groups>
</assets>)";

// Fixture for tests that need no GL context: they look only at what loading leaves in memory.
// Googletest builds a new fixture object per test, so the folder is fresh each time, but the
// manager is the same one throughout.
class TextureManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings are put back as well as contents, since a test may have changed either. A
        // maximum size of 0 means no limit: atlases then keep the size of their file.
        Manager().Clear();
        Manager().SetMaxTextureSize(0);
        // At this window size the mipmaps attribute decides; the smaller window of a later test
        // turns mipmaps on regardless of it.
        Manager().SetWindowSize(1280, 1024);
        // The two images differ in size on purpose: a texture width of 32 means a0.raw and 16
        // means a1.raw, which is how the tests tell which file a sprite ended up on.
        rendertest::WriteSolid(m_dir.File("a0.raw"), 32, 16, 10, 20, 30, 255);
        rendertest::WriteSolid(m_dir.File("a1.raw"), 16, 8, 1, 2, 3, 4);
    }
    void TearDown() override { Manager().Clear(); }

    static CTextureManager& Manager() { return CTextureManager::GetInstance(); }

    // Parses the text and hands its root to the manager, with the test folder as the place where
    // the filename attributes are looked up. With deferred set, the batch stays pending until
    // MergePendingAtlases. The document dies on return, so nothing the manager keeps may point
    // into it.
    bool Load(const char* xml, bool deferred = false)
    {
        TiXmlDocument document;
        document.Parse(xml);
        // An ASSERT cannot be used here, because it returns without a value and this function
        // returns bool.
        EXPECT_FALSE(document.Error()) << document.ErrorDesc();
        return deferred ? Manager().LoadAtlases(document.RootElement(), m_dir.Aliased(""),
                                                CTextureManager::AM_ON_MAIN_THREAD)
                        : Manager().LoadAtlases(document.RootElement(), m_dir.Aliased(""));
    }

    CTempDir m_dir;
};
} // namespace

TEST_F(TextureManagerTest, ResolvesNamesAnimationsAndGroupsOfAFile)
{
    ASSERT_TRUE(Load(kMainAtlases));

    CSprite* shadow = Manager().GetSprite("Shadow");
    ASSERT_NE(CSprite::GetEmpty(), shadow);
    EXPECT_EQ(0, shadow->GetId());
    EXPECT_FLOAT_EQ(16.0f, shadow->GetWidth());
    EXPECT_EQ(Manager().GetSpriteById(0), shadow);
    // Sprite 0 belongs to the atlas read from a0.raw, the image that is 32 wide.
    EXPECT_EQ(32, shadow->GetTexture()->GetWidth());

    // The explicit animation keeps its name; the id without a sprite is skipped.
    CAnimation* spin = Manager().GetAnimation("Spin");
    EXPECT_EQ(50, spin->GetFrameLength());
    EXPECT_TRUE(spin->GetLoop());
    // The file lists ids 0, 99 and 1. No sprite has id 99, so two frames remain and sprite 1 moves
    // up to index 1.
    ASSERT_EQ(2, spin->GetFrameCount());
    EXPECT_EQ(Manager().GetSpriteById(1), spin->GetFrame(1));
    // The frames have radii 8 and 6; a result of 8 rules out both the last frame's radius and the
    // average of 7.
    EXPECT_FLOAT_EQ(8.0f, spin->GetRadius());

    // A named sprite is also a one-frame animation of its name.
    CAnimation* shadowAnimation = Manager().GetAnimation("Shadow");
    EXPECT_EQ(1, shadowAnimation->GetFrameCount());
    // A named sprite gives no frame length, so its implicit animation takes this default and does
    // not loop.
    EXPECT_EQ(33, shadowAnimation->GetFrameLength());
    EXPECT_FALSE(shadowAnimation->GetLoop());
    EXPECT_EQ(shadow, shadowAnimation->GetFrame(0));

    CSpriteGroup* splats = Manager().GetSpriteGroup("Splats");
    // Of the ids 2, 3 and 77, the last has no sprite and is left out of the group.
    ASSERT_EQ(2, splats->GetCount());
    // Sprite 3 has threshold 0.25 and sprite 2 has 0.5, so the order is the reverse of the file's.
    EXPECT_EQ(Manager().GetSpriteById(3), splats->GetMembers()[0]) << "sorted by threshold";
    // Both members lie on atlas 1, which lets the group report one texture for all of them.
    EXPECT_EQ(Manager().GetSpriteById(2)->GetTexture(), splats->GetCommonTexture());

    EXPECT_EQ(Manager().GetSpriteById(2)->GetTexture(), Manager().GetTexture("Second"));
    // The name given to atlas 7 creates no texture; only the two atlas elements count.
    EXPECT_EQ(2, Manager().GetTextureCount());
}

TEST_F(TextureManagerTest, UnknownNamesYieldTheSharedEmptyObjectsWithOneLogLineEach)
{
    ASSERT_TRUE(Load(kMainAtlases));
    // Capture starts after the load, so the exact comparison below sees only what the lookups
    // write.
    CLogCapture log;
    // The file does name "Ghost", but for id 42, which no sprite has. Such a name behaves like one
    // never mentioned.
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSprite("Ghost")) << "named id without a sprite";
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSprite("shadow")) << "names are case-sensitive";
    EXPECT_EQ(Manager().GetSprite("nobody"), Manager().GetSprite("nobody"));
    EXPECT_EQ(CAnimation::GetEmpty(), Manager().GetAnimation("nobody"));
    EXPECT_EQ(CTexture::GetEmpty(), Manager().GetTexture("Nowhere"));
    EXPECT_EQ(CSpriteGroup::GetDummy(), Manager().GetSpriteGroup("nobody"));
    // Ids outside the stored range, on either side, give the empty sprite. The expected log has no
    // line for them: only lookups by name report.
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSpriteById(-1));
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSpriteById(1 << 30));
    // An image slot without a sprite yet: nothing misspelt, nothing to report.
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSprite(""));
    EXPECT_EQ("Unknown sprite name \"Ghost\"; it draws nothing\n"
              "Unknown sprite name \"shadow\"; it draws nothing\n"
              "Unknown sprite name \"nobody\"; it draws nothing\n"
              "Unknown animation name \"nobody\"; it draws nothing\n"
              "Unknown atlas name \"Nowhere\"; it draws nothing\n"
              "Unknown sprite group name \"nobody\"; it draws nothing\n",
              log.Text())
        << "each unknown name is reported once, however often it is asked for";
}

// The first atlas lost its id: its sprite must still point at a live
// texture, but the texture list holds one atlas per id, so the displaced one
// is neither ticked, unloaded nor given mipmaps with the others.
TEST_F(TextureManagerTest, AtlasReplacedByTheSameIdKeepsItsSpritesDrawableOutsideTheList)
{
    ASSERT_TRUE(Load(R"(<assets><atlases>
        <atlas id="0" filename="a0.raw"><sprite id="0" width="4" height="4"/></atlas>
        <atlas id="0" filename="a1.raw"><sprite id="1" width="4" height="4"/></atlas>
      </atlases></assets>)"));
    CTexture* displaced = Manager().GetSpriteById(0)->GetTexture();
    // Both atlases claim id 0; the widths 32 and 16 show that each sprite kept the image it was
    // declared under.
    EXPECT_EQ(32, displaced->GetWidth());
    EXPECT_EQ(16, Manager().GetSpriteById(1)->GetTexture()->GetWidth());
    ASSERT_EQ(1, Manager().GetTextureCount());
    EXPECT_EQ(Manager().GetSpriteById(1)->GetTexture(), Manager().GetTextureAt(0));

    // This reaches just the textures in the list, which makes the flag a way to see that the
    // displaced atlas is no longer in it.
    Manager().EnableMipmaps();
    EXPECT_TRUE(Manager().GetTextureAt(0)->GetMipmaps());
    EXPECT_FALSE(displaced->GetMipmaps());
}

TEST_F(TextureManagerTest, AtlasAttributesFollowTheirExactSpelling)
{
    // The two atlases spell their attributes differently on purpose: mipmaps needs the exact text
    // "true", while donotcache is read as a boolean and also accepts "Yes".
    ASSERT_TRUE(Load(kMainAtlases));
    CTexture* first = Manager().GetTextureAt(0);
    CTexture* second = Manager().GetTextureAt(1);

    EXPECT_EQ(GLenum(GL_REPEAT), first->GetWrapS());
    EXPECT_EQ(GLenum(GL_CLAMP), first->GetWrapT());
    // The second atlas has no wrap attributes, so this is the default.
    EXPECT_EQ(GLenum(GL_CLAMP_TO_EDGE), second->GetWrapS());
    EXPECT_FALSE(first->GetMipmaps()) << "only the exact text \"true\" turns mipmaps on";
    EXPECT_TRUE(second->GetMipmaps());
    EXPECT_FALSE(first->GetDoNotCache());
    EXPECT_TRUE(first->HasPixels());
    EXPECT_TRUE(second->GetDoNotCache()) << "\"Yes\" reads as a boolean true";
    // An atlas marked donotcache holds no pixels after loading; each upload has to read the file
    // again.
    EXPECT_FALSE(second->HasPixels());
    EXPECT_EQ(GLenum(GL_RGBA), first->GetInternalFormat());
    EXPECT_EQ(GLenum(GL_COMPRESSED_RGBA), second->GetInternalFormat());
    EXPECT_FLOAT_EQ(0.5f, first->GetPriority());
    // An atlas without a priority attribute reports -1, which stays distinct from a real priority
    // such as 0.5.
    EXPECT_FLOAT_EQ(-1.0f, second->GetPriority());
}

TEST_F(TextureManagerTest, SmallWindowTurnsMipmapsOnForEveryAtlas)
{
    Manager().SetWindowSize(1023, 768);
    ASSERT_TRUE(Load(kMainAtlases));
    // Atlas 0 spells the attribute "True", which leaves mipmaps off at the fixture's window size,
    // so only the smaller window can have turned them on.
    EXPECT_TRUE(Manager().GetTextureAt(0)->GetMipmaps());
}

TEST_F(TextureManagerTest, LaterFileWinsNamesButEarlierSpritesStayAlive)
{
    // Both files use atlas id 0 and sprite id 0 with different sizes, so a width of 4 or 12 tells
    // which file an object came from.
    const char* preload = R"(<assets><atlases><atlas id="0" filename="a1.raw">
        <sprite id="0" width="4" height="4"/><sprite id="1" width="6" height="6"/></atlas></atlases>
      <names><sprite id="0" name="Shadow"/><sprite id="1" name="Boom"/>
        <animation name="Pulse" framelen="80"><id>1</id></animation></names></assets>)";
    ASSERT_TRUE(Load(preload));
    CSprite* early = Manager().GetSprite("Shadow");
    ASSERT_FLOAT_EQ(4.0f, early->GetWidth());
    EXPECT_EQ(1, Manager().GetAnimation("Boom")->GetFrameCount()) << "implicit one-frame animation";

    const char* full = R"(<assets><atlases><atlas id="0" filename="a0.raw">
        <sprite id="0" width="12" height="12"/><sprite id="5" width="2" height="2"/>
        <sprite id="6" width="3" height="3"/></atlas></atlases>
      <names><sprite id="0" name="Shadow"/><sprite id="5" name="Pulse"/>
        <animation name="Boom" framelen="40"><id>5</id><id>6</id></animation></names></assets>)";
    ASSERT_TRUE(Load(full));
    EXPECT_FLOAT_EQ(12.0f, Manager().GetSprite("Shadow")->GetWidth());
    // The displaced sprite is still a valid object for anyone who cached it.
    EXPECT_FLOAT_EQ(4.0f, early->GetWidth());
    // The early sprite still sits on a1.raw, 16 wide, although the second file's atlas has the
    // same id.
    EXPECT_EQ(16, early->GetTexture()->GetWidth());
    // The explicit animation replaces the implicit one across files ...
    EXPECT_EQ(2, Manager().GetAnimation("Boom")->GetFrameCount());
    // ... and an earlier explicit one is not replaced by a later plain sprite name.
    EXPECT_EQ(80, Manager().GetAnimation("Pulse")->GetFrameLength());
    // Ids displace each other only within one file. Across files the atlases add up, so two
    // textures with id 0 are both listed.
    EXPECT_EQ(2, Manager().GetTextureCount());
}

TEST_F(TextureManagerTest, BadIdsAreRefusedWithALogLineAndTheRestLoads)
{
    // The bad sprite ids are, in turn, missing, negative, not a number, too large, and too long
    // for an int. The good sprite comes after them, so it is found only if the loop goes on. Both
    // bad atlases hold a sprite 4, which must be dropped along with its atlas.
    const char* xml = R"(<assets><atlases>
      <atlas id="0" filename="a0.raw">
        <sprite width="1" height="1"/>
        <sprite id="-1" width="1" height="1"/>
        <sprite id="abc" width="1" height="1"/>
        <sprite id="1048577" width="1" height="1"/>
        <sprite id="99999999999999999999" width="1" height="1"/>
        <sprite id="3" width="5" height="5"/>
      </atlas>
      <atlas id="-2" filename="a1.raw"><sprite id="4" width="1" height="1"/></atlas>
      <atlas id="100000" filename="a1.raw"><sprite id="4" width="1" height="1"/></atlas>
      </atlases><names><sprite id="3" name="Kept"/></names></assets>)";
    CLogCapture log;
    ASSERT_TRUE(Load(xml));
    EXPECT_FLOAT_EQ(5.0f, Manager().GetSprite("Kept")->GetWidth());
    EXPECT_EQ(1, Manager().GetTextureCount());
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSpriteById(4));
    for (const char* refused :
         {"sprite id \"\" refused", "sprite id \"-1\" refused", "sprite id \"abc\" refused",
          "sprite id \"1048577\" refused", "sprite id \"99999999999999999999\" refused",
          "atlas id \"-2\" refused", "atlas id \"100000\" refused"})
    {
        EXPECT_TRUE(log.Contains(refused)) << refused << "\n" << log.Text();
    }
}

// Every id of the file is an integer read as the atlas id is, by the number
// its text begins with, blanks before it skipped.
TEST_F(TextureManagerTest, SpriteAndReferenceIdsAreTheirLeadingNumbers)
{
    CLogCapture log;
    ASSERT_TRUE(Load(R"(<assets><atlases><atlas id="0" filename="a0.raw">
        <sprite id="12abc" width="3" height="3"/><sprite id=" 5.9" width="4" height="4"/>
        <sprite id="7px" width="5" height="5"/></atlas></atlases>
      <names><atlas id="0th" name="Page"/><sprite id="12 then more" name="Twelve"/>
        <animation name="Walk"><id>5 frames</id><id>+7</id><id>x</id></animation></names>
      <groups><group name="Sizes"><id threshold="0.5">7b</id><id>12.5</id></group></groups></assets>)"));
    // Trailing text, a leading blank, a plus sign and a fraction are all accepted: "12abc" gives
    // 12, " 5.9" gives 5 and "+7" gives 7.
    EXPECT_FALSE(log.Contains("refused")) << log.Text();
    CSprite* twelve = Manager().GetSpriteById(12);
    ASSERT_NE(CSprite::GetEmpty(), twelve);
    EXPECT_FLOAT_EQ(3.0f, twelve->GetWidth());
    EXPECT_EQ(12, twelve->GetId());
    EXPECT_EQ(twelve, Manager().GetSprite("Twelve"));
    EXPECT_EQ(Manager().GetTextureAt(0), Manager().GetTexture("Page"));

    CAnimation* walk = Manager().GetAnimation("Walk");
    ASSERT_EQ(2, walk->GetFrameCount()) << "a frame without a number is skipped";
    EXPECT_EQ(Manager().GetSpriteById(5), walk->GetFrame(0));
    EXPECT_EQ(Manager().GetSpriteById(7), walk->GetFrame(1));

    CSpriteGroup* sizes = Manager().GetSpriteGroup("Sizes");
    ASSERT_EQ(2, sizes->GetCount());
    // The id text "12.5" refers to sprite 12. It has no threshold and sorts ahead of sprite 7 with
    // 0.5, though the file lists it second.
    EXPECT_EQ(twelve, sizes->GetMembers()[0]);
    EXPECT_EQ(Manager().GetSpriteById(7), sizes->GetMembers()[1]);
}

TEST_F(TextureManagerTest, AtlasIdIsItsLeadingNumberAndZeroWithoutOne)
{
    // An atlas id without a number counts as 0, unlike a sprite id, which is refused for the same
    // text.
    ASSERT_TRUE(Load(R"(<assets><atlases>
        <atlas id="abc" filename="a0.raw"/>
        <atlas id="2x" filename="a1.raw"/>
      </atlases><names><atlas id="0" name="Zero"/><atlas id="2" name="Two"/></names></assets>)"));
    EXPECT_EQ(32, Manager().GetTexture("Zero")->GetWidth());
    EXPECT_EQ(16, Manager().GetTexture("Two")->GetWidth());
}

TEST_F(TextureManagerTest, FileWithoutAtlasesReadsNothing)
{
    // Without an atlases element the load returns false and the names in the file are not taken
    // over either. A null root is answered the same way.
    EXPECT_FALSE(Load("<assets><names><sprite id=\"0\" name=\"Shadow\"/></names></assets>"));
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSprite("Shadow"));
    EXPECT_FALSE(Manager().LoadAtlases(nullptr, m_dir.Aliased("")));
}

TEST_F(TextureManagerTest, MissingImageStillMakesItsSprites)
{
    CLogCapture log;
    ASSERT_TRUE(
        Load(R"(<assets><atlases><atlas id="0" filename="gone.raw"><sprite id="0" width="8" height="8"/>
        </atlas></atlases><names><sprite id="0" name="Lonely"/></names></assets>)"));
    CSprite* sprite = Manager().GetSprite("Lonely");
    ASSERT_NE(CSprite::GetEmpty(), sprite);
    // The sprite still has a texture object, only one without pixels. Its width of 8 comes from
    // the XML, so layout does not depend on the image being readable.
    EXPECT_FALSE(sprite->GetTexture()->HasPixels());
    EXPECT_FLOAT_EQ(8.0f, sprite->GetWidth());
    EXPECT_TRUE(log.Contains("gone.raw\" cannot be read; its sprites draw untextured")) << log.Text();
}

// A cached atlas above the GL limit is halved until it fits; one that keeps
// no pixels has none to halve and keeps its size.
TEST_F(TextureManagerTest, OversizedAtlasIsHalvedToTheLimitOnlyWhenItKeepsPixels)
{
    rendertest::WriteSolid(m_dir.File("big.raw"), 64, 32, 0, 0, 0, 0);
    // The limit has to be set before the load, since that is when the pixels are reduced. Here 64
    // x 32 becomes 32 x 16 and then 16 x 8.
    Manager().SetMaxTextureSize(16);
    ASSERT_TRUE(Load(R"(<assets><atlases><atlas id="0" filename="big.raw"/>
        <atlas id="1" filename="big.raw" donotcache="true"/></atlases></assets>)"));
    const CTexture* cached = Manager().GetTextureAt(0);
    EXPECT_EQ(16, cached->GetPixelWidth());
    EXPECT_EQ(8, cached->GetPixelHeight());
    // GetWidth keeps the size of the file while GetPixelWidth follows the reduction.
    EXPECT_EQ(64, cached->GetWidth());
    const CTexture* streamed = Manager().GetTextureAt(1);
    EXPECT_EQ(64, streamed->GetPixelWidth());
    EXPECT_EQ(32, streamed->GetPixelHeight());
    EXPECT_FALSE(streamed->HasPixels());
}

TEST_F(TextureManagerTest, LoaderThreadBatchIsInvisibleUntilTheMainThreadMerges)
{
    bool loaded = false;
    std::thread loader([&] { loaded = Load(kMainAtlases, true); });
    // Joining first makes it sound to read the plain bool the loader thread wrote.
    loader.join();
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(Manager().HasPendingAtlases());
    // Until the merge, neither the names nor the texture list show any of the batch.
    EXPECT_EQ(CSprite::GetEmpty(), Manager().GetSprite("Shadow"));
    EXPECT_EQ(0, Manager().GetTextureCount());

    Manager().MergePendingAtlases();
    EXPECT_FALSE(Manager().HasPendingAtlases());
    EXPECT_NE(CSprite::GetEmpty(), Manager().GetSprite("Shadow"));
    EXPECT_EQ(2, Manager().GetSpriteGroup("Splats")->GetCount());
    EXPECT_EQ(2, Manager().GetTextureCount());
}

TEST_F(TextureManagerTest, PackGroupSpritesAreCounted)
{
    TiXmlDocument document;
    document.Parse("<s><packgroup><sprite/><sprite/></packgroup><other><sprite/></other>"
                   "<packgroup><sprite/></packgroup></s>");
    // Two sprites in the first packgroup and one in the second make 3; the one under the other
    // element is not counted.
    EXPECT_EQ(3, CTextureManager::CountPackGroupSprites(document.RootElement()));
    EXPECT_EQ("", CTextureManager::GetSectionName());
}

// Adds a GL context to the same two atlases. The context must exist before the manager is used,
// and the manager is cleared while the context is still there, so its textures can be deleted in
// it.
class TextureManagerGLTest : public CGLTest
{
protected:
    void SetUp() override
    {
        CGLTest::SetUp();
        CTextureManager::GetInstance().Clear();
        // This flag suspends idle eviction. It lives in the shared manager, so it is set on the
        // way in and out.
        CTextureManager::GetInstance().SetTexturesUnloaded(false);
        rendertest::WriteSolid(m_dir.File("a0.raw"), 32, 16, 10, 20, 30, 255);
        rendertest::WriteSolid(m_dir.File("a1.raw"), 16, 8, 1, 2, 3, 4);
        TiXmlDocument document;
        document.Parse(kMainAtlases);
        CTextureManager::GetInstance().LoadAtlases(document.RootElement(), m_dir.Aliased(""));
    }
    void TearDown() override
    {
        CTextureManager::GetInstance().Clear();
        CTextureManager::GetInstance().SetTexturesUnloaded(false);
        CGLTest::TearDown();
    }
    CTempDir m_dir;
};

TEST_F(TextureManagerGLTest, IdleEvictionIsSuspendedFromLevelEntryUntilTheNextStateSwitch)
{
    CTextureManager& manager = CTextureManager::GetInstance();
    CTexture* texture = manager.GetTextureAt(0);
    texture->Bind();
    ASSERT_TRUE(texture->IsUploaded());

    // Entering a level: everything is given back and eviction stops.
    manager.UnloadAll();
    manager.SetTexturesUnloaded(true);
    EXPECT_FALSE(texture->IsUploaded());
    texture->Bind();
    // Twenty ticks without a Bind are more than twice the nine after which the last loop finds the
    // texture gone.
    for (int i = 0; i < 20; ++i)
    {
        manager.Tick(16);
    }
    EXPECT_TRUE(texture->IsUploaded());

    // Next state switch: idle textures are given back again.
    manager.SetTexturesUnloaded(false);
    for (int i = 0; i < 9; ++i)
    {
        manager.Tick(16);
    }
    EXPECT_FALSE(texture->IsUploaded());
}

// Neither the GL limit nor the detail setting reduces an atlas that keeps no
// pixels: each upload reads its file and uploads it whole.
TEST_F(TextureManagerGLTest, AtlasKeepingNoPixelsUploadsItsFileUnreduced)
{
    CTextureManager& manager = CTextureManager::GetInstance();
    // Loads add to the texture list, so the fixture's atlases must go for the new one to be at
    // index 0.
    manager.Clear();
    rendertest::WriteSolid(m_dir.File("big.raw"), 64, 32, 200, 100, 50, 255);
    manager.SetMaxTextureSize(16);
    TiXmlDocument document;
    document.Parse(R"(<assets><atlases><atlas id="0" filename="big.raw" donotcache="true" reducible="true"/>
        </atlases></assets>)");
    ASSERT_TRUE(manager.LoadAtlases(document.RootElement(), m_dir.Aliased("")));
    // The limit mattered only during the load. It is lifted here because the fixture does not
    // reset it for later tests.
    manager.SetMaxTextureSize(0);
    CTexture* texture = manager.GetTextureAt(0);
    ASSERT_EQ(texture->GetWidth(), 64) << texture->GetPath();
    ASSERT_TRUE(texture->GetDoNotCache());
    ASSERT_TRUE(texture->IsReducible());
    for (int upload = 0; upload < 2; ++upload) // again after a release
    {
        texture->Bind();
        ASSERT_TRUE(texture->IsUploaded());
        GLint width = 0;
        GLint height = 0;
        // The size is queried from whatever texture is bound, which is the one Bind has just
        // uploaded.
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, 64) << "upload " << upload;
        EXPECT_EQ(height, 32) << "upload " << upload;
        // glGetTexImage writes the whole level, so this buffer must match the full 64 x 32 RGBA
        // image, 8192 bytes.
        uint8_t texel[64 * 32 * 4] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        EXPECT_EQ(texel[0], 200);
        EXPECT_EQ(texel[1], 100);
        // Uploading reads the file but does not leave the pixels behind, so the second pass has to
        // read it again.
        EXPECT_FALSE(texture->HasPixels());
        texture->Release();
    }
}

TEST_F(TextureManagerGLTest, ReadsTheGLTextureLimitAndReportsVideoMemory)
{
    CTextureManager& manager = CTextureManager::GetInstance();
    manager.ReadMaxTextureSize();
    EXPECT_GE(manager.GetMaxTextureSize(), 2048);

    CLogCapture log;
    manager.LogResidency();
    manager.LogVideoMemory();
    const std::string text = log.Text();
    // The residency title and the video memory block are matched as one run of text. The amount of
    // dedicated memory is left out, as it depends on the machine.
    EXPECT_NE(std::string::npos,
              text.find("Texture Residence Status:\nVideo Memory\n\tDedicated mem:         "));
    EXPECT_NE(std::string::npos, text.find("\tEviction count:        0\n"));
    EXPECT_NE(std::string::npos, text.find("\tEvicted mem:           0[kb]"));
}

TEST_F(TextureManagerTest, ReducibleAtlasFollowsTheClampedWorldDetail)
{
    rendertest::WriteSolid(m_dir.File("big.raw"), 96, 48, 0, 0, 0, 0);
    // The preferences are shared by the whole process, so the setting is put back at the end.
    const int savedDetail = Preferences::GetInstance().GetWorldDetail();
    // A detail setting and the pixel size it should give. The setting, held between 1 and 4,
    // divides both sides: 96 x 48 at 3 gives 32 x 16.
    struct Case
    {
        int detail;
        int width;
        int height;
    };
    // 0 and below count as 1, above 4 as 4; a third truncates each side.
    const Case cases[] = {{-3, 96, 48}, {0, 96, 48}, {1, 96, 48}, {2, 48, 24},
                          {3, 32, 16},  {4, 24, 12}, {9, 24, 12}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.detail);
        // Without this, each round would add its atlases after the earlier ones, and index 0 would
        // keep showing the first round's result.
        Manager().Clear();
        Preferences::GetInstance().SetWorldDetail(c.detail);
        ASSERT_TRUE(Load(R"(<assets><atlases><atlas id="0" filename="big.raw" reducible="true"/>
            <atlas id="1" filename="big.raw" reducible="True"/></atlases></assets>)"));
        EXPECT_EQ(c.width, Manager().GetTextureAt(0)->GetPixelWidth());
        EXPECT_EQ(c.height, Manager().GetTextureAt(0)->GetPixelHeight());
        EXPECT_EQ(96, Manager().GetTextureAt(1)->GetPixelWidth())
            << "only the exact text \"true\" makes it reducible";
    }

    // A changed setting is applied again from the file, not from the reduced pixels ...
    Preferences::GetInstance().SetWorldDetail(1);
    // The last case left 24 x 12 pixels, from which the full 96 could not be recovered.
    Manager().ReapplyDetail();
    EXPECT_EQ(96, Manager().GetTextureAt(0)->GetPixelWidth());
    // ... and never past the GL limit that held at load.
    Manager().SetMaxTextureSize(64);
    Manager().ReapplyDetail();
    // At detail 1 nothing is divided, but 96 is above 64, and reduction to the limit goes by
    // halves: the result is 48, not 64.
    EXPECT_EQ(48, Manager().GetTextureAt(0)->GetPixelWidth());
    Preferences::GetInstance().SetWorldDetail(savedDetail);
}

// The resource loader reads the full atlas file on its own thread while the
// main thread keeps drawing and ticking what the preload gave it; nothing the
// main thread reads changes until it merges.
TEST_F(TextureManagerGLTest, LoaderThreadReadsWhileTheMainThreadDraws)
{
    CTextureManager& manager = CTextureManager::GetInstance();
    CSprite* shadow = manager.GetSprite("Shadow");
    ASSERT_NE(CSprite::GetEmpty(), shadow);
    const int texturesBefore = manager.GetTextureCount();

    TiXmlDocument document;
    document.Parse(kMainAtlases);
    // Atomic because the main thread polls it while the loader runs. The count of loads can be a
    // plain int: only the loader writes it, and it is read after the join.
    std::atomic<bool> done{false};
    int loads = 0;
    std::thread loader(
        [&]
        {
            // None of these batches is merged in between, so all twenty pile up as pending.
            for (int i = 0; i < 20; ++i)
            {
                loads += manager.LoadAtlases(document.RootElement(), m_dir.Aliased(""),
                                             CTextureManager::AM_ON_MAIN_THREAD)
                             ? 1
                             : 0;
            }
            done = true;
        });
    int frames = 0;
    // At least five frames run even if the loader finishes first, so the drawing checks are never
    // skipped.
    while (!done || frames < 5)
    {
        m_gl.ResetState();
        glTranslatef(64.0f, 64.0f, 0.0f);
        // The name must keep giving the very same sprite, although the loader is reading another
        // "Shadow" meanwhile.
        EXPECT_EQ(shadow, manager.GetSprite("Shadow"));
        manager.GetSprite("Shadow")->DrawScaled(1.0f);
        manager.Tick(16);
        EXPECT_EQ(texturesBefore, manager.GetTextureCount());
        ++frames;
    }
    loader.join();
    EXPECT_EQ(20, loads);
    EXPECT_GT(m_gl.CountLit(0, 0, 128, 128), 0);

    manager.MergePendingAtlases();
    // Each batch brings two atlases, so the 2 from the fixture grow to 42.
    EXPECT_EQ(texturesBefore + 20 * 2, manager.GetTextureCount());
    EXPECT_NE(shadow, manager.GetSprite("Shadow")) << "the last file read wins the name";
    // The first sprite stays alive for whoever cached it.
    EXPECT_FLOAT_EQ(16.0f, shadow->GetWidth());
    EXPECT_EQ(32, shadow->GetTexture()->GetWidth());
}
