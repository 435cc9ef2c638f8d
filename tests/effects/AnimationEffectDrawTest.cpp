// The one-shot effects as the player sees them, drawn from the game's own
// art: a flash ahead of the muzzle, a marine's or an alien's swipe ahead of
// the attacker, a puff twice the size when scaled by 2.

#include "effects/AnimationEffect.h"
#include "effects/MeleeSwipe.h"
#include "effects/MuzzleFlash.h"

#include "render/GL.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int kWidth = 192;
constexpr int kHeight = 128;

class AnimationEffectDrawTest : public CGameLookTest
{
protected:
    AnimationEffectDrawTest() : CGameLookTest(kWidth, kHeight) {}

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

    // Draws with one world unit per 1 / base pixels: a sprite unit per pixel.
    // Positions are given in pixels.
    template <class Draw> void InPixels(Draw&& draw)
    {
        glPushMatrix();
        glScalef(1.0f / base, 1.0f / base, 1.0f);
        draw();
        glPopMatrix();
    }
    vect2f At(float x, float y) const { return vect2f(x * base, y * base); }

    struct Bounds
    {
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        int Width() const { return maxX - minX + 1; }
    };
    Bounds Lit(int threshold = 24)
    {
        Bounds b;
        EXPECT_TRUE(m_gl.LitBounds(b.minX, b.minY, b.maxX, b.maxY, 3, threshold)) << "nothing drawn";
        return b;
    }

    HeadlessWorld game;
    float base = 1.0f;
};
} // namespace

// The flash's back edge sits on the muzzle: everything drawn lies ahead.
TEST_F(AnimationEffectDrawTest, AMuzzleFlashLightsAheadOfTheMuzzle)
{
    const float muzzleX = 40.0f;
    CMuzzleFlash flash(&EntitiesOf(*game), At(muzzleX, 64.0f), 0.0f, "MuzzleFlashRifle");
    ASSERT_TRUE(flash.GetAnimationPlayer().HasFrames()) << "the art is in the atlas";
    InPixels([&] { flash.Draw(); });
    m_gl.SaveScreenshotIfAsked("KRELVANE_MUZZLE_FLASH_SHOT");
    const Bounds lit = Lit();
    EXPECT_GE(lit.minX, int(muzzleX) - 2);
    EXPECT_LE(lit.minX, int(muzzleX) + 6);
    EXPECT_GT(lit.maxX, int(muzzleX) + 30) << "a flash reaches well ahead";
    EXPECT_NEAR((lit.minY + lit.maxY) / 2.0f, 64.0f, 2.0f) << "along the firing line";
    // Warm: more red than blue where it is brightest.
    const CGLTestContext::Pixel core = m_gl.ReadPixel(int(muzzleX) + 8, 64);
    EXPECT_GT(core.r, 180);
    EXPECT_GE(core.r, core.b);

    // Turned to face down the screen, it lies below the muzzle instead.
    m_gl.Clear();
    CMuzzleFlash down(&EntitiesOf(*game), At(96.0f, 100.0f), -90.0f, "MuzzleFlashRifle");
    InPixels([&] { down.Draw(); });
    const Bounds turned = Lit();
    EXPECT_LE(turned.maxY, 100 + 2);
    EXPECT_LT(turned.minY, 100 - 30);
}

TEST_F(AnimationEffectDrawTest, AMeleeSwipeArcsInFrontOfTheAttacker)
{
    struct Case
    {
        const char* animation;
        // Pixels across the swing at its second frame: the marine's one wide
        // blade spans more than the alien's three short claws.
        int minSpan;
    };
    const Case cases[] = {{"MarineMeleeSwipe", 30}, {"AlienMeleeSwipe", 15}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.animation);
        m_gl.Clear();
        const float attackerX = 96.0f;
        CMeleeSwipe right(&EntitiesOf(*game), At(attackerX, 64.0f), 0.0f, c.animation);
        ASSERT_TRUE(right.GetAnimationPlayer().HasFrames()) << "the art is in the atlas";
        right.Update(40);
        InPixels([&] { right.Draw(); });
        m_gl.SaveScreenshotIfAsked(std::string(c.animation) == "AlienMeleeSwipe"
                                       ? "KRELVANE_ALIEN_SWIPE_SHOT"
                                       : "KRELVANE_MELEE_SWIPE_SHOT");
        const Bounds ahead = Lit();
        EXPECT_GE(ahead.minX, int(attackerX));
        EXPECT_GT(ahead.maxY - ahead.minY, c.minSpan) << "an arc, not a dot";
        EXPECT_EQ(m_gl.ReadPixel(int(attackerX) + 2, 64).a, 0) << "the attacker's own spot stays clear";

        m_gl.Clear();
        CMeleeSwipe left(&EntitiesOf(*game), At(attackerX, 64.0f), 180.0f, c.animation);
        left.Update(40);
        InPixels([&] { left.Draw(); });
        EXPECT_LE(Lit().maxX, int(attackerX));
    }
}

// Scale 2 draws the puff twice as wide, about the same centre, in its colour.
TEST_F(AnimationEffectDrawTest, APuffScaledByTwoIsTwiceAsWide)
{
    CAnimationEffect puff(&EntitiesOf(*game), At(48.0f, 64.0f), 0.0f, "BloodPuff", "HumanBloodPuff");
    ASSERT_TRUE(puff.GetAnimationPlayer().HasFrames());
    InPixels([&] { puff.Draw(); });
    const Bounds single = Lit();
    const CGLTestContext::Pixel centre = m_gl.ReadPixel(48, 64);
    EXPECT_GT(centre.r, 2 * centre.g) << "tinted blood red";

    m_gl.Clear();
    puff.SetScale(2.0f);
    InPixels([&] { puff.Draw(); });
    const Bounds doubled = Lit();
    EXPECT_NEAR(doubled.Width(), 2.0f * single.Width(), 3.0f);
    EXPECT_NEAR((doubled.minX + doubled.maxX) / 2.0f, 48.0f, 2.0f);
}
