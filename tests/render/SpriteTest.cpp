/*
 * Checks the numbers sprites, sprite groups and animations compute, drawing nothing. Texture
 * coordinates need an atlas with a known size, so SizedTexture writes a blank image to a temporary
 * directory and loads it, and Setup divides by that size. The group tests pass around pointers to
 * sprites on the stack, and most results are compared by address. Where a group picks at random,
 * the draw is repeated and the set of answers is compared.
 */
#include "render/Sprite.h"

#include "render/Animation.h"
#include "render/SpriteGroup.h"
#include "render/Texture.h"

#include "RenderTestData.h"
#include "support/TempDir.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{
// A texture that only knows its size: enough for sprite set-up.
CTexture* SizedTexture(CTempDir& dir, const char* name, int width, int height)
{
    // Owns each texture until the program ends, so the returned pointer outlives the test's
    // temporary directory. When the vector grows it moves the owning pointers, not the textures,
    // so earlier results stay valid.
    static std::vector<std::unique_ptr<CTexture>> s_textures;
    // Zeroed pixels, four bytes each. The temporary vector lives until the end of this statement,
    // long enough for Write to read it.
    CRawTextureFile::Write(dir.File(name), width, height,
                           std::vector<uint8_t>(size_t(width) * size_t(height) * 4).data());
    s_textures.push_back(std::make_unique<CTexture>());
    s_textures.back()->SetDoNotCache(true);
    s_textures.back()->Load(dir.Aliased(name));
    return s_textures.back().get();
}
} // namespace

TEST(SpriteTest, SetupComputesTextureCoordinatesExtentsAndQuad)
{
    CTempDir dir;
    CTexture* atlas = SizedTexture(dir, "a.raw", 256, 128);
    CSprite sprite;
    // Worked through: u runs from 64 / 256 = 0.25 to 96 / 256 = 0.375, and v from 0 to 16 / 128 =
    // 0.125. The extents start at -16 * 2 = -32 and end 32 * 2 = 64 units further on, at 32. Scale
    // touches the extents and the radius, 5 * 2 = 10, but not the texture coordinates.
    sprite.Setup(64, 0, 32, 16, 2.0f, -16, -8, 40, 30, 5, atlas);

    const rectf tex = sprite.GetTexRect();
    EXPECT_FLOAT_EQ(0.25f, tex.minX);  // u0
    EXPECT_FLOAT_EQ(0.375f, tex.maxX); // u1
    EXPECT_FLOAT_EQ(0.125f, tex.minY); // vbot
    EXPECT_FLOAT_EQ(0.0f, tex.maxY);   // vtop
    const rectf ext = sprite.GetExtents();
    EXPECT_FLOAT_EQ(-32.0f, ext.minX);
    EXPECT_FLOAT_EQ(32.0f, ext.maxX);
    EXPECT_FLOAT_EQ(-16.0f, ext.minY);
    EXPECT_FLOAT_EQ(16.0f, ext.maxY);
    EXPECT_FLOAT_EQ(10.0f, sprite.GetRadius()) << "radius is scaled";
    // The larger of the raw sides 40 and 30.
    EXPECT_FLOAT_EQ(40.0f, sprite.GetRawSize()) << "raw sizes are not";
    EXPECT_FLOAT_EQ(64.0f, sprite.GetWidth());
    EXPECT_FLOAT_EQ(32.0f, sprite.GetHeight());

    // Upper left, upper right, lower right, lower left; first image row at the top.
    const CSprite::Vertex* q = sprite.GetQuad();
    EXPECT_FLOAT_EQ(-32.0f, q[0].x);
    EXPECT_FLOAT_EQ(16.0f, q[0].y);
    EXPECT_FLOAT_EQ(0.0f, q[0].v);
    EXPECT_FLOAT_EQ(32.0f, q[2].x);
    EXPECT_FLOAT_EQ(-16.0f, q[2].y);
    EXPECT_FLOAT_EQ(0.375f, q[2].u);
    EXPECT_FLOAT_EQ(0.125f, q[2].v);
    // Two triangles that share the diagonal from corner 0, upper left, to corner 2, lower right.
    const uint32_t expected[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i], sprite.GetIndices()[i]);
    }

    // Halfway between u0 and u1: 0.25 + 0.5 * 0.125 = 0.3125.
    const vect2f middle = sprite.GetTexCoord(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(0.3125f, middle.x);
    EXPECT_FLOAT_EQ(0.0f, middle.y) << "t = 0 is the first row";
}

TEST(SpriteTest, NegativeScaleFlipsHeightSignButNotWidth)
{
    CTempDir dir;
    CSprite sprite;
    sprite.Setup(0, 0, 10, 20, -1.0f, 0, 0, 0, 0, 0, SizedTexture(dir, "a.raw", 64, 64));
    EXPECT_FLOAT_EQ(-20.0f, sprite.GetHeight());
    EXPECT_FLOAT_EQ(10.0f, sprite.GetWidth());
}

TEST(SpriteTest, AtlasWithoutSizeGivesZeroCoordinatesNotNaN)
{
    CTexture unreadable;
    unreadable.Load("/nonexistent/atlas.raw");
    CSprite sprite;
    sprite.Setup(4, 4, 8, 8, 1.0f, 0, 0, 0, 0, 0, &unreadable);
    const rectf tex = sprite.GetTexRect();
    EXPECT_FALSE(std::isnan(tex.minX) || std::isnan(tex.maxX) || std::isnan(tex.minY) ||
                 std::isnan(tex.maxY));
    // The width needs no atlas: 8 units at scale 1.
    EXPECT_FLOAT_EQ(8.0f, sprite.GetWidth());
}

TEST(SpriteTest, EmptySpriteIsSharedAndHasNothing)
{
    CSprite* empty = CSprite::GetEmpty();
    EXPECT_EQ(empty, CSprite::GetEmpty());
    EXPECT_FALSE(empty->HasTexture());
    EXPECT_FLOAT_EQ(0.0f, empty->GetWidth());
    EXPECT_FLOAT_EQ(0.0f, empty->GetHeight());
}

TEST(SpriteGroupTest, MembersSortStablyByThresholdAndPickByValue)
{
    // These sprites are never set up, because the group tells them apart by address and threshold
    // alone.
    CSprite low, midA, midB, high;
    CSpriteGroup group("g");
    // Added out of order; the two 0.5 members keep their order of addition.
    group.AddSprite(&high, 1.0f);
    group.AddSprite(&midA, 0.5f);
    group.AddSprite(&low, 0.25f);
    group.AddSprite(&midB, 0.5f);
    const std::vector<CSprite*> expected = {&low, &midA, &midB, &high};
    EXPECT_EQ(expected, group.GetMembers());

    struct Case
    {
        float value;
        std::set<CSprite*> allowed;
    };
    // A value picks the lowest threshold that is not below it, so 0.25 still takes low while 0.3
    // moves up to the 0.5 pair. Anything under the first threshold takes low, and 1.2, above the
    // last, gets null.
    const Case cases[] = {
        {-5.0f, {&low}}, {0.25f, {&low}}, {0.3f, {&midA, &midB}}, {0.5f, {&midA, &midB}}, {0.75f, {&high}},
        {1.0f, {&high}}, {1.2f, {}},
    };
    for (const Case& c : cases)
    {
        std::set<CSprite*> seen;
        // If a tie is drawn evenly, one of its two members stays unseen with a chance of 2 in
        // 2^64, so a random failure is not a practical concern.
        for (int i = 0; i < 64; ++i)
        {
            seen.insert(group.GetSpriteForValue(c.value));
        }
        if (c.allowed.empty())
        {
            EXPECT_EQ(std::set<CSprite*>{nullptr}, seen) << "value " << c.value;
        }
        else
        {
            // Over 64 draws both members of a tie turn up; nothing else ever does.
            EXPECT_EQ(c.allowed, seen) << "value " << c.value;
        }
    }
    EXPECT_FLOAT_EQ(0.5f, group.GetThreshold(&midB));
    CSprite stranger;
    // A sprite outside the group answers 0, which is also a usable threshold, so the result does
    // not prove membership.
    EXPECT_FLOAT_EQ(0.0f, group.GetThreshold(&stranger));
}

// The second entry is merged in by the last threshold; the first stays where
// it was listed, so the value search meets it first.
TEST(SpriteGroupTest, SpriteAddedTwiceIsListedTwiceWithItsLastThreshold)
{
    CSprite a, b;
    CSpriteGroup group("g");
    group.AddSprite(&a, 0.1f);
    group.AddSprite(&b, 0.5f);
    group.AddSprite(&a, 0.9f);
    EXPECT_EQ(3, group.GetCount());
    EXPECT_FLOAT_EQ(0.9f, group.GetThreshold(&a));
    EXPECT_EQ((std::vector<CSprite*>{&a, &b, &a}), group.GetMembers());
    // Both entries of a now count as 0.9, so the search for 0.2 stops at the first one. Had that
    // entry kept 0.1, b at 0.5 would be the answer.
    EXPECT_EQ(&a, group.GetSpriteForValue(0.2f));
}

TEST(SpriteGroupTest, CommonTextureSmallestSizeAndRandomPick)
{
    CTempDir dir;
    CTexture* one = SizedTexture(dir, "1.raw", 32, 32);
    CTexture* two = SizedTexture(dir, "2.raw", 32, 32);
    CSprite a, b, c;
    a.Setup(0, 0, 4, 4, 1, 0, 0, 12, 6, 0, one);
    b.Setup(0, 0, 4, 4, 1, 0, 0, 3, 9, 0, one);
    c.Setup(0, 0, 4, 4, 1, 0, 0, 20, 20, 0, two);

    CSpriteGroup empty("e");
    // With no members the group hands out the shared empty objects instead of null, and the
    // smallest size is infinity, the minimum over nothing.
    EXPECT_EQ(CTexture::GetEmpty(), empty.GetCommonTexture());
    EXPECT_TRUE(std::isinf(empty.GetSmallestRawSize()));
    EXPECT_EQ(CSprite::GetEmpty(), empty.GetRandomSprite());

    CSpriteGroup same("s");
    same.AddSprite(&a, 0);
    EXPECT_EQ(one, same.GetCommonTexture());
    same.AddSprite(&b, 0);
    EXPECT_EQ(one, same.GetCommonTexture());
    // Each sprite counts by its larger side: 12 for a (12 x 6) and 9 for b (3 x 9), and the
    // smaller of these wins.
    EXPECT_FLOAT_EQ(9.0f, same.GetSmallestRawSize());

    CSpriteGroup mixed("m");
    mixed.AddSprite(&a, 0);
    mixed.AddSprite(&c, 0);
    // Null means the members disagree about their texture, so a caller has to check for it before
    // use.
    EXPECT_EQ(nullptr, mixed.GetCommonTexture());

    std::set<CSprite*> seen;
    for (int i = 0; i < 64; ++i)
    {
        seen.insert(mixed.GetRandomSprite());
    }
    EXPECT_EQ((std::set<CSprite*>{&a, &c}), seen);

    CSpriteGroup copy = mixed;
    EXPECT_EQ(2, copy.GetCount());
    EXPECT_EQ("dummy", CSpriteGroup::GetDummy()->GetName());
    EXPECT_EQ(0, CSpriteGroup::GetDummy()->GetCount());
}

TEST(AnimationTest, FramesRadiusAndEmptyAnimation)
{
    CTempDir dir;
    CTexture* atlas = SizedTexture(dir, "a.raw", 16, 16);
    CSprite small, large;
    small.Setup(0, 0, 4, 4, 1, 0, 0, 0, 0, 3, atlas);
    large.Setup(0, 0, 4, 4, 2, 0, 0, 0, 0, 5, atlas);
    CAnimation animation;
    animation.AddFrame(&large);
    animation.AddFrame(&small);
    // The large frame gives 5 * 2 = 10, the small one 3 * 1 = 3.
    EXPECT_FLOAT_EQ(10.0f, animation.GetRadius());
    EXPECT_EQ(&large, animation.GetFrame(0));
    // An index outside the frames answers null on either side; it neither wraps nor clamps.
    EXPECT_EQ(nullptr, animation.GetFrame(-1));
    EXPECT_EQ(nullptr, animation.GetFrame(2));

    CAnimation* empty = CAnimation::GetEmpty();
    // The frame length is not zero even without frames, so emptiness has to be asked of HasFrames.
    EXPECT_EQ(33, empty->GetFrameLength());
    EXPECT_FALSE(empty->HasFrames());
    EXPECT_FALSE(empty->GetLoop());
}
