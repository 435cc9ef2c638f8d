// What a player sees of the guns and the heal bot, drawn from the game's own
// art: each gun's flash ahead of its muzzle in its own colours, and the heal
// bot as a glow that adds light to the floor under it.

#include "human/HealBot.h"
#include "render/GL.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/contracts/FlashRequest.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kWidth = 256;
constexpr int kHeight = 192;

class WeaponLookTest : public CGameLookTest
{
protected:
    WeaponLookTest() : CGameLookTest(kWidth, kHeight) {}

    void SetUp() override
    {
        CGameLookTest::SetUp();
        game = MakeHeadlessWorld();
        base = EntitiesOf(*game).GetBaseSpriteScale();
    }
    void TearDown() override
    {
        game.reset();
        CGameLookTest::TearDown();
    }

    // One world unit per 1 / base pixels: a sprite unit per pixel. Positions
    // are given in pixels.
    template <class Draw> void InPixels(Draw&& draw)
    {
        glPushMatrix();
        glScalef(1.0f / base, 1.0f / base, 1.0f);
        draw();
        glPopMatrix();
    }
    vect2f At(float x, float y) const { return vect2f(x * base, y * base); }

    HeadlessWorld game;
    float base = 1.0f;
};

TEST_F(WeaponLookTest, EachGunsFlashLightsAheadOfItsMuzzleInItsOwnColours)
{
    enum Hue
    {
        WARM,  // fire: more red than blue
        COLD,  // fusion and the sniper's streak: more blue than red
        GREEN, // the silencer's puff
    };
    struct Case
    {
        const char* flash;
        int minLength; // pixels ahead of the muzzle
        Hue hue;
    } cases[] = {
        {"MuzzleFlashRifle", 30, WARM},    {"MuzzleFlashTurret", 30, WARM}, {"MuzzleFlashFusion", 30, COLD},
        {"MuzzleFlashSaboteur", 8, GREEN}, {"MuzzleFlashSniper", 45, COLD}, {"MuzzleFlashSiege", 36, WARM},
    };
    IEffectSpawner* effects = EntitiesOf(*game).GetServices().Find<IEffectSpawner>();
    ASSERT_NE(effects, nullptr);
    // One row per flash, for the eye.
    m_gl.ResetState(0.1f, 0.1f, 0.12f, 1.0f);
    std::vector<std::unique_ptr<CEntity>> flashes;
    float y = 16.0f;
    for (const Case& c : cases)
    {
        flashes.emplace_back(effects->Flash(FlashRequest::MuzzleFlash(At(20.0f, y), 0.0f, c.flash)));
        ASSERT_NE(flashes.back(), nullptr);
        ASSERT_TRUE(flashes.back()->GetAnimationPlayer().HasFrames())
            << c.flash << ": the art is in the atlas";
        InPixels([&] { flashes.back()->Draw(); });
        y += 30.0f;
    }
    m_gl.SaveScreenshotIfAsked("KRELVANE_WEAPON_FLASHES_SHOT");

    y = 16.0f;
    for (const Case& c : cases)
    {
        const int row = static_cast<int>(y);
        // Lit ahead of the muzzle along the firing line, dark behind it.
        int reach = 0;
        for (int x = 20; x < kWidth; ++x)
        {
            const CGLTestContext::Pixel p = m_gl.ReadPixel(x, row);
            if (p.r + p.g + p.b > 3 * 60)
                reach = x - 20;
        }
        EXPECT_GE(reach, c.minLength) << c.flash;
        const CGLTestContext::Pixel behind = m_gl.ReadPixel(12, row);
        EXPECT_LT(behind.r + behind.g + behind.b, 3 * 60) << c.flash;
        // Its colour a little ahead of the core.
        const CGLTestContext::Pixel glow = m_gl.ReadPixel(20 + c.minLength / 2, row + 2);
        switch (c.hue)
        {
        case WARM:
            EXPECT_GT(glow.r, glow.b) << c.flash;
            break;
        case COLD:
            EXPECT_GT(glow.b, glow.r) << c.flash;
            break;
        case GREEN:
            EXPECT_GT(glow.g, glow.r) << c.flash;
            EXPECT_GT(glow.g, glow.b) << c.flash;
            break;
        }
        y += 30.0f;
    }
}

TEST_F(WeaponLookTest, AHealBotGlowsOverTheFloorWithItsCross)
{
    CTestEntity medic(&EntitiesOf(*game), At(128.0f, 80.0f));
    medic.SetTeam(TEAM_BLUE);
    CHealBot bot(&EntitiesOf(*game), &medic, 40.0f);
    ASSERT_TRUE(bot.GetAnimationPlayer().HasFrames()) << "the art is in the atlas";
    const float floor = 0.3f;
    m_gl.ResetState(floor, floor, floor, 1.0f);
    InPixels([&] { bot.Draw(); });
    m_gl.SaveScreenshotIfAsked("KRELVANE_HEAL_BOT_SHOT");

    // Light is added: brighter than the floor at the centre and round it,
    // the floor untouched further out.
    const int floorLevel = static_cast<int>(floor * 255.0f);
    const CGLTestContext::Pixel centre = m_gl.ReadPixel(128, 80);
    EXPECT_GT(centre.g, floorLevel + 60);
    const CGLTestContext::Pixel rim = m_gl.ReadPixel(128 + 3, 80 + 3);
    EXPECT_GT(rim.r, floorLevel + 20);
    const CGLTestContext::Pixel away = m_gl.ReadPixel(128 + 30, 80);
    EXPECT_NEAR(away.r, floorLevel, 3);
    // The cross reads green against the white core around it.
    const CGLTestContext::Pixel arm = m_gl.ReadPixel(128 + 2, 80);
    EXPECT_GT(arm.g, arm.r + 20);
}
} // namespace
