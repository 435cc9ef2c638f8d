#include "render/Animation.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/AliasScope.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

// The atlases the build packs from our SVG art, read as the game reads them.
class GameAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Manager().Clear();
        Manager().SetMaxTextureSize(0);
        for (const char* folder : {"atlases_preload", "atlases"})
        {
            const std::string path = std::string(KRELVANE_GAME_DIR) + "/Data/" + folder;
            TiXmlDocument document;
            ASSERT_TRUE(document.LoadFile((path + "/atlases.xml").c_str())) << path;
            ASSERT_STREQ("assets", document.RootElement()->Value());
            ASSERT_TRUE(Manager().LoadAtlases(document.RootElement(), std::string("ROOT:Data/") + folder));
        }
    }
    void TearDown() override { Manager().Clear(); }
    static CTextureManager& Manager() { return CTextureManager::GetInstance(); }

    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};

    // Some pixel of the sprite's rectangle is not transparent.
    static bool HasInk(const CSprite& sprite)
    {
        const CTexture* texture = sprite.GetTexture();
        const rectf tex = sprite.GetTexRect();
        const int x0 = int(tex.minX * float(texture->GetWidth()));
        const int x1 = int(tex.maxX * float(texture->GetWidth()));
        const int y0 = int(tex.maxY * float(texture->GetHeight())); // vtop: first row
        const int y1 = int(tex.minY * float(texture->GetHeight()));
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (texture->GetPixels()[(size_t(y) * size_t(texture->GetPixelWidth()) + size_t(x)) * 4 + 3] >
                    0)
                {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(GameAtlasTest, EverySpriteTheGameAsksForResolvesToInk)
{
    const char* names[] = {"Shadow",
                           "Wedge",
                           "AmmoPt",
                           "AmmoPtLarge",
                           "NoticeAttention",
                           "NoticeSoldierIdle",
                           "NoticeBuildIdle",
                           "NoticeCapture",
                           "NoticeBuildRuin",
                           "NoticeBuildDmg",
                           "NoticeBuildComplete",
                           "NoticeAlienDanger",
                           "NoticeAlienAttention",
                           "NoticeSoldierDead",
                           "NoticeScout",
                           "NoticeSarge",
                           "NoticeGeneral",
                           "NoticeGeneralInfested",
                           "Cursor",
                           "LoadingBar",
                           "LoadingBarFill"};
    for (const char* name : names)
    {
        const CSprite* sprite = Manager().GetSprite(name);
        ASSERT_NE(CSprite::GetEmpty(), sprite) << name;
        ASSERT_TRUE(sprite->GetTexture()->HasPixels()) << name;
        EXPECT_GT(sprite->GetWidth(), 0.0f) << name;
        EXPECT_GT(sprite->GetRadius(), 0.0f) << name;
        EXPECT_TRUE(HasInk(*sprite)) << name;
    }
    // The pick-up counter's two sizes really differ.
    EXPECT_GT(Manager().GetSprite("AmmoPtLarge")->GetHeight(), Manager().GetSprite("AmmoPt")->GetHeight());
}

TEST_F(GameAtlasTest, SpritesStayInsideTheirPageWithoutOverlapping)
{
    std::vector<const CSprite*> all;
    for (int id = 0; id < 4096; ++id)
    {
        const CSprite* sprite = Manager().GetSpriteById(id);
        if (sprite != CSprite::GetEmpty())
        {
            all.push_back(sprite);
        }
    }
    ASSERT_GT(all.size(), 30u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        const rectf a = all[i]->GetTexRect();
        EXPECT_GE(a.minX, 0.0f);
        EXPECT_LE(a.maxX, 1.0f);
        EXPECT_GE(a.maxY, 0.0f);
        EXPECT_LE(a.minY, 1.0f);
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            if (all[i]->GetTexture() != all[j]->GetTexture())
            {
                continue;
            }
            const rectf b = all[j]->GetTexRect();
            const bool apart = a.maxX <= b.minX || b.maxX <= a.minX || a.minY <= b.maxY || b.minY <= a.maxY;
            EXPECT_TRUE(apart) << "sprites " << all[i]->GetId() << " and " << all[j]->GetId();
        }
    }
}

TEST_F(GameAtlasTest, DecalGroupsAndTheBeaconAnimationExist)
{
    for (const char* group :
         {"Splats", "WallShadows", "FloorNoise", "WallContour", "FloorInfest", "WallInfest"})
    {
        const CSpriteGroup* found = Manager().GetSpriteGroup(group);
        EXPECT_GE(found->GetCount(), 3) << group;
        // A decal layer draws a whole group with one texture.
        EXPECT_NE(nullptr, found->GetCommonTexture()) << group;
        EXPECT_NE(nullptr, found->GetSpriteForValue(0.0f)) << group;
    }
    const CAnimation* beacon = Manager().GetAnimation("CaptureBeacon");
    EXPECT_EQ(4, beacon->GetFrameCount());
    EXPECT_TRUE(beacon->GetLoop());
    EXPECT_EQ(80, beacon->GetFrameLength());
}

// Each skin names its wall's rock and trims (levels/skins): the rock is a
// whole page whose average stays near the skin's wall colour, so a texture
// swapped between skins shows; the trims are three inked pieces on one page.
TEST_F(GameAtlasTest, EachSkinHasItsWallRockAndTrims)
{
    struct Case
    {
        const char* wall;
        const char* trims;
        int r, g, b; // the skin's "WallColour"
    };
    const Case cases[] = {
        {"CaveWall", "CaveTrims", 0x4a, 0x3c, 0x2e},
        {"HatcheryWall", "HatcheryTrims", 0x3b, 0x1f, 0x33},
        {"JungleWall", "JungleTrims", 0x2f, 0x4a, 0x26},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wall);
        const CTexture* rock = Manager().GetTexture(c.wall);
        ASSERT_NE(CTexture::GetEmpty(), rock);
        ASSERT_TRUE(rock->HasPixels());
        const size_t count = size_t(rock->GetPixelWidth()) * size_t(rock->GetPixelHeight());
        double sum[3] = {0.0, 0.0, 0.0};
        for (size_t i = 0; i < count; ++i)
        {
            for (int channel = 0; channel < 3; ++channel)
            {
                sum[channel] += rock->GetPixels()[i * 4 + channel];
            }
            ASSERT_EQ(255, rock->GetPixels()[i * 4 + 3]) << "rock has no holes";
        }
        EXPECT_NEAR(sum[0] / count, c.r, 12.0);
        EXPECT_NEAR(sum[1] / count, c.g, 12.0);
        EXPECT_NEAR(sum[2] / count, c.b, 12.0);

        const CSpriteGroup* trims = Manager().GetSpriteGroup(c.trims);
        ASSERT_EQ(3, trims->GetCount());
        EXPECT_NE(nullptr, trims->GetCommonTexture());
        for (const CSprite* piece : trims->GetMembers())
        {
            EXPECT_GT(piece->GetWidth(), 0.0f);
            EXPECT_TRUE(HasInk(*piece));
        }
    }
}
