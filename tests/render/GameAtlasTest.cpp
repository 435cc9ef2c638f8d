#include "render/Animation.h"
#include "render/Sprite.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/AliasScope.h"
#include "world/contracts/BuildingPlacement.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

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

namespace
{
// The text of every file under the folder whose extension is listed.
std::vector<std::pair<std::string, std::string>> FilesUnder(const std::string& folder,
                                                            const std::set<std::string>& extensions)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : boost::filesystem::recursive_directory_iterator(folder))
    {
        if (!boost::filesystem::is_regular_file(entry.path()) ||
            extensions.count(entry.path().extension().string()) == 0)
            continue;
        std::ifstream in(entry.path().string());
        std::stringstream text;
        text << in.rdbuf();
        files.emplace_back(entry.path().string(), text.str());
    }
    return files;
}

// Each first capture of the pattern in each text, with the file it came from.
void Collect(const std::vector<std::pair<std::string, std::string>>& files, const std::string& pattern,
             const std::string& prefix, std::map<std::string, std::string>& names)
{
    const std::regex re(pattern);
    for (const auto& file : files)
        for (std::sregex_iterator it(file.second.begin(), file.second.end(), re), end; it != end; ++it)
            names.emplace(prefix + (*it)[1].str(), file.first);
}
} // namespace

// Every art name the game's code and data ask for by name is in the atlases:
// the names are read from the sources (string literals handed to the texture
// manager), the screen drawings (bitmap sprites), the level scripts and the
// campaign (portraits, markers, backgrounds), and the buildings the HUD
// offers to place (their preview and their looks). A name missing here is
// a building that cannot be seen while it is placed, or a crate drawn as
// nothing, with only a line in the log to show for it.
TEST_F(GameAtlasTest, EveryArtNameTheCodeAndDataAskForIsInTheAtlases)
{
    const auto sources = FilesUnder(std::string(KRELVANE_SOURCE_DIR) + "/src/Game", {".cpp", ".h"});
    const auto screens = FilesUnder(std::string(KRELVANE_SOURCE_DIR) + "/game/Data", {".svg", ".xml"});
    const auto scripts = FilesUnder(std::string(KRELVANE_SOURCE_DIR) + "/game/Data", {".lua"});
    ASSERT_FALSE(sources.empty());
    ASSERT_FALSE(screens.empty());

    std::map<std::string, std::string> sprites;    // name, where it was asked for
    std::map<std::string, std::string> animations; // the same
    std::map<std::string, std::string> groups;
    Collect(sources, R"re(GetSprite\("([^"]+)"\))re", "", sprites);
    // Whole names only: a literal that is the start of a name built in code
    // ("Portrait_" + ...) is the data's to finish, read further below.
    Collect(sources, R"re(SetSprite\("([^"]+)"\s*[,)])re", "", sprites);
    Collect(sources, R"re((?:GetAnimation|SetAnimationByName|SetHead)\("([^"]+)"\s*[,)])re", "", animations);
    Collect(sources, R"re(GetSpriteGroup\("([^"]+)"\))re", "", groups);
    Collect(screens, R"re(sprite=([A-Za-z0-9_]+))re", "", sprites);
    Collect(screens, R"re(qz-spritename="([^"]+)")re", "", sprites);
    std::vector<std::pair<std::string, std::string>> campaign;
    for (const auto& file : screens)
        if (boost::filesystem::path(file.first).filename() == "campaign.xml")
            campaign.push_back(file);
    ASSERT_FALSE(campaign.empty());
    Collect(campaign, R"re(<BriefingPortrait>([^<]+)</BriefingPortrait>)re", "Portrait_", sprites);
    Collect(campaign, R"re(<type>([^<]+)</type>)re", "Marker_", sprites);
    Collect(campaign, R"re(ChangeBackground:([^<]+)<)re", "", sprites);
    Collect(scripts, R"re(ShowText\(.*,\s*"([A-Za-z0-9_]+)"\s*\))re", "Portrait_", sprites);

    // The buildings the HUD and the key bindings offer: the preview draws the
    // kind's sprite name with "Blueprint", the building wears the looks of its
    // states.
    std::map<std::string, std::string> places;
    Collect(screens, R"re(Place:([A-Za-z]+))re", "", places);
    ASSERT_FALSE(places.empty());
    for (const auto& place : places)
    {
        const BuildingKind* kind = FindBuildingKind(place.first);
        ASSERT_NE(nullptr, kind) << place.first << " (" << place.second << ")";
        sprites.emplace(std::string(kind->sprite) + "Blueprint", place.second);
        for (const char* state : {"Blueprint", "Complete", "Ruined"})
            animations.emplace(kind->sprite + std::string(state), place.second);
    }

    // Enough was found that the patterns still match the code.
    EXPECT_GT(sprites.size(), 10u);
    EXPECT_GT(animations.size(), 20u);
    for (const auto& name : sprites)
        EXPECT_TRUE(Manager().HasSprite(name.first))
            << "sprite \"" << name.first << "\" asked for in " << name.second;
    for (const auto& name : animations)
        EXPECT_NE(CAnimation::GetEmpty(), Manager().GetAnimation(name.first))
            << "animation \"" << name.first << "\" asked for in " << name.second;
    for (const auto& name : groups)
        EXPECT_NE(CSpriteGroup::GetDummy(), Manager().GetSpriteGroup(name.first))
            << "sprite group \"" << name.first << "\" asked for in " << name.second;
}
