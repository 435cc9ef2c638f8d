#include "effects/DebrisExplosion.h"
#include "effects/ExplosionGraphic.h"
#include "effects/FireballGraphic.h"

#include "EffectTestSupport.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

class ExplosionTest : public ::testing::Test
{
protected:
    ExplosionTest() : world(MakeHeadlessWorld()) { CRandomGenerator::GetInstance().Seed(37); }
    void TearDown() override { CTextureManager::GetInstance().Clear(); }

    IEntityWorld* Entities() { return &EntitiesOf(*world); }

    HeadlessWorld world;
};
} // namespace

// The puffs come in a power of two so that the odd ones can make up exactly
// the brightness of the ring; the detail thins them in steps.
TEST(ExplosionRing, PuffCountFollowsSizeDetailAndTime)
{
    struct Case
    {
        float progress, radius, detail;
        float ringRadius;
        int count;
        float oddFactor;
    };
    const Case cases[] = {
        {1.0f, 5.0f, 1.0f, 5.556f, 256, 0.2196f},
        // Half the puffs at detail 0.3 / 0.65 of them; the odd ones brighten to match.
        {1.0f, 5.0f, 0.5f, 5.556f, 166, 0.8807f},
        // Just begun: one puff at the centre, and none below full detail.
        {0.0f, 5.0f, 1.0f, 0.0f, 1, 1.0f},
        {0.0f, 5.0f, 0.99f, 0.0f, 0, 1.0f},
        {0.0f, 5.0f, 0.0f, 0.0f, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        const CExplosionGraphic::Ring ring = CExplosionGraphic::RingAt(c.progress, c.radius, c.detail);
        const std::string name = "p " + std::to_string(c.progress) + " d " + std::to_string(c.detail);
        EXPECT_NEAR(ring.radius, c.ringRadius, 1e-3f) << name;
        EXPECT_EQ(ring.count, c.count) << name;
        EXPECT_NEAR(ring.oddFactor, c.oddFactor, 1e-3f) << name;
    }
}

// Full until the ring is at 0.8 of its growth (0.609 of the time), then gone
// by the end, passing from the first colour to the second.
TEST(ExplosionRing, FadesOnlyInItsLastStretch)
{
    const float turn = std::pow(0.8f, 1.0f / 0.45f);
    EXPECT_FLOAT_EQ(CExplosionGraphic::RingAt(0.3f, 5.0f, 1.0f).alpha, 0.8f);
    EXPECT_FLOAT_EQ(CExplosionGraphic::RingAt(turn - 0.01f, 5.0f, 1.0f).alpha, 0.8f);
    EXPECT_LT(CExplosionGraphic::RingAt(turn + 0.05f, 5.0f, 1.0f).alpha, 0.8f);
    EXPECT_NEAR(CExplosionGraphic::RingAt(1.0f, 5.0f, 1.0f).alpha, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(CExplosionGraphic::RingAt(1.0f, 5.0f, 1.0f).mix, 1.0f);
}

// A radius beyond any blast still gives a finite ring, not an endless loop.
TEST(ExplosionRing, AHugeRadiusStaysFinite)
{
    const CExplosionGraphic::Ring ring = CExplosionGraphic::RingAt(1.0f, 1.0e6f, 1.0f);
    EXPECT_GT(ring.count, 0);
    EXPECT_LE(ring.count, 1 << 24);
    EXPECT_TRUE(std::isfinite(ring.oddFactor));
}

TEST_F(ExplosionTest, TheFlashLivesExactlyItsDuration)
{
    CExplosionGraphic flash(Entities(), vect2f(50, 50), 5.0f, "ExplosionPhysical", 500);
    EXPECT_EQ(flash.GetCullRadius(), 5.0f / 0.9f + 2.5f);
    for (int t = kStep; t < 500; t += kStep)
    {
        flash.Update(kStep);
        ASSERT_FALSE(flash.GetIsDead()) << t;
    }
    flash.Update(kStep);
    EXPECT_TRUE(flash.GetIsDead());
    EXPECT_EQ(flash.GetElapsed(), 500);
}

TEST_F(ExplosionTest, AFullFireballHasItsSmokeFlaresRingAndSparks)
{
    ASSERT_TRUE(LoadGameAtlases());
    CTextureManager& textures = CTextureManager::GetInstance();
    struct Case
    {
        float detail;
        int smoke, sparks;
    };
    // At detail 0, 0.3 of the smoke and sparks; the flares and ring stay.
    for (const Case& c : {Case{1.0f, 40, 15}, Case{0.0f, 12, 4}})
    {
        CDetailScope detail(c.detail);
        CFireballGraphic fireball(Entities(), vect2f(50, 50), 7.0f);
        EXPECT_EQ(CountParticlesOf(fireball, textures.GetSprite("Smoke1")), c.smoke) << c.detail;
        EXPECT_EQ(CountParticlesOf(fireball, textures.GetSprite("Flare1")), 3) << c.detail;
        EXPECT_EQ(CountParticlesOf(fireball, textures.GetSprite("Shockwave")), 1) << c.detail;
        EXPECT_EQ(CountParticlesOf(fireball, textures.GetSprite("Spark")), c.sparks) << c.detail;
        // The ring first (beneath all), the flares last (on top).
        EXPECT_EQ(fireball.GetParticles()[0].sprite, textures.GetSprite("Shockwave"));
        const size_t last = fireball.GetParticles().GetSize() - 1;
        EXPECT_EQ(fireball.GetParticles()[last].sprite, textures.GetSprite("Flare1"));
    }
}

TEST_F(ExplosionTest, DebrisPiecesFollowTheBudget)
{
    ASSERT_TRUE(LoadGameAtlases());
    struct Case
    {
        float size, detail;
        size_t pieces;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 10}, {2.0f, 0.0f, 2}, {2.0f, 0.3f, 5},
        {0.3f, 1.0f, 2},  {0.0f, 1.0f, 0}, {-1.0f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        CDetailScope detail(c.detail);
        CDebrisExplosion debris(Entities(), "StructDebris", vect2f(50, 50), c.size, false);
        EXPECT_EQ(debris.GetParticles().GetSize(), c.pieces) << "size " << c.size << " detail " << c.detail;
    }
}

// Fast or slow, every piece flies 14.25 x (1 +- 0.2) units before it is gone,
// and burning pieces start as a glow that adds light.
TEST_F(ExplosionTest, EveryPieceFliesAboutTheSameDistance)
{
    ASSERT_TRUE(LoadGameAtlases());
    for (bool burning : {false, true})
    {
        CDebrisExplosion debris(Entities(), "HiveDebris", vect2f(50, 50), 4.0f, burning);
        ASSERT_EQ(debris.GetParticles().GetSize(), 20u);
        for (size_t i = 0; i < debris.GetParticles().GetSize(); ++i)
        {
            const CParticle& p = debris.GetParticles()[i];
            const float reach = p.GetKeyframe(0).velocity.Length() * LifeOf(p) / 1000.0f;
            EXPECT_GE(reach, 11.4f - 1e-3f) << i;
            EXPECT_LE(reach, 17.1f + 1e-3f) << i;
            EXPECT_EQ(p.GetKeyframe(0).colour.a, burning ? 0.0f : 1.0f) << i;
        }
    }
}

// A debris set is read up to its first gap: sprites past it are not used.
TEST_F(ExplosionTest, ADebrisSetEndsAtItsFirstMissingSprite)
{
    CTempDir dir;
    std::vector<uint8_t> white(32 * 8 * 4, 255);
    ASSERT_TRUE(CRawTextureFile::Write(dir.File("debris.raw"), 32, 8, white.data()));
    std::string atlas = R"(<assets><atlases><atlas id="0" filename="debris.raw">)";
    std::string names = "<names>";
    // Gap1 to Gap4 and Gap6; Gap5 is missing.
    const int suffixes[] = {1, 2, 3, 4, 6};
    for (int i = 0; i < 5; ++i)
    {
        atlas +=
            "<sprite id=\"" + std::to_string(i) + "\" tx=\"" + std::to_string(i * 6) +
            R"(" ty="0" width="6" height="6" offset_x="-3" offset_y="-3" raw_width="6" raw_height="6"/>)";
        names += "<sprite id=\"" + std::to_string(i) + "\" name=\"Gap" + std::to_string(suffixes[i]) + "\"/>";
    }
    TiXmlDocument document;
    document.Parse((atlas + "</atlas></atlases>" + names + "</names></assets>").c_str());
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    CTextureManager& textures = CTextureManager::GetInstance();
    textures.Clear();
    ASSERT_TRUE(textures.LoadAtlases(document.RootElement(), dir.Aliased("")));

    const std::vector<const CSprite*> set = CDebrisExplosion::FindSet("Gap");
    ASSERT_EQ(set.size(), 4u);
    EXPECT_EQ(set[3], textures.GetSprite("Gap4"));
    CDebrisExplosion debris(Entities(), "Gap", vect2f(50, 50), 4.0f, false);
    for (size_t i = 0; i < debris.GetParticles().GetSize(); ++i)
        EXPECT_NE(debris.GetParticles()[i].sprite, textures.GetSprite("Gap6"));
}

// A set with no sprite at all gives an empty burst that ends at once.
TEST_F(ExplosionTest, AnUnknownDebrisSetEndsOnItsFirstUpdate)
{
    CDebrisExplosion debris(Entities(), "NoSuchDebris", vect2f(50, 50), 2.0f, true);
    EXPECT_TRUE(debris.GetParticles().IsEmpty());
    debris.Update(kStep);
    EXPECT_TRUE(debris.GetIsDead());
}

// Piece i flies within a quarter step of i steps from a random base, so
// neighbouring pieces lie half a step to a step and a half apart.
TEST_F(ExplosionTest, DebrisSpreadsEvenlyRoundTheCircle)
{
    ASSERT_TRUE(LoadGameAtlases());
    CDebrisExplosion debris(Entities(), "StructDebris", vect2f(50, 50), 2.0f, false);
    std::vector<float> headings;
    for (size_t i = 0; i < debris.GetParticles().GetSize(); ++i)
    {
        const vect2f v = debris.GetParticles()[i].GetKeyframe(0).velocity;
        float heading = std::atan2(v.y, v.x);
        headings.push_back(heading < 0.0f ? heading + 2.0f * PI : heading);
    }
    ASSERT_EQ(headings.size(), 10u);
    std::sort(headings.begin(), headings.end());
    const float step = 2.0f * PI / 10.0f;
    for (size_t i = 0; i < headings.size(); ++i)
    {
        const float next = i + 1 < headings.size() ? headings[i + 1] : headings[0] + 2.0f * PI;
        EXPECT_GE(next - headings[i], 0.5f * step - 1e-4f) << i;
        EXPECT_LE(next - headings[i], 1.5f * step + 1e-4f) << i;
    }
}
