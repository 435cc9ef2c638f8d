// What a player sees of the aliens' special structures: the hive boss, plain
// and in god mode, and the tremors of a burrowing hive on its way up.

#include "alien/BurrowWavePool.h"
#include "alien/HiveBoss.h"
#include "alien/Necronode.h"
#include "alien/TowerHardpoint.h"
#include "engine/RandomGenerator.h"
#include "render/GL.h"
#include "support/HeadlessWorld.h"
#include "support/WorldLookTest.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Pixels per world unit in the picture.
constexpr float kZoom = 14.0f;
const vect2f kCentre(100.0f, 100.0f);

class SpecialsLookTest : public CWorldLookTest
{
protected:
    SpecialsLookTest() : CWorldLookTest(kWidth, kHeight, kZoom, kCentre) {}
    void SetUp() override
    {
        CWorldLookTest::SetUp();
        CRandomGenerator::GetInstance().Seed(4646u);
        MakeRunningWorld();
    }
    static bool IsFlesh(const CGLTestContext::Pixel& p) { return p.r > 60 && p.r > p.g + 25 && p.b > p.g; }
    // The god-mode glow: warm, bright and far from the boss's purples.
    static bool IsGlow(const CGLTestContext::Pixel& p) { return p.r > 150 && p.g > 90 && p.r > p.b; }
    // The tremor rings' orange to red.
    static bool IsTremor(const CGLTestContext::Pixel& p)
    {
        return p.r > 90 && p.r > p.g + 30 && p.r > p.b + 30;
    }
};

TEST_F(SpecialsLookTest, TheHiveBossFillsItsGroundAndGlowsInGodMode)
{
    CHiveBoss* boss = Place(new CHiveBoss(&EntitiesOf(*m_world), kCentre));
    ASSERT_TRUE(boss->GetAnimationPlayer().HasFrames()) << "the boss's drawings are in the atlases";
    Draw({boss});
    const int flesh = Count(kCentre, 10.0f, IsFlesh);
    // Most of the square around it is the boss.
    EXPECT_GT(flesh, static_cast<int>(20 * 20 * kZoom * kZoom * 0.4f));
    const int plainGlow = Count(kCentre, 14.0f, IsGlow);
    m_gl.SaveScreenshotIfAsked("KRELVANE_BOSS_PLAIN_LOOK_SCREENSHOT");

    boss->SetGodMode(true);
    // Half a pulse on: the glow is at its strongest.
    for (int i = 0; i < 2500 / 16; ++i)
        SimulateWorld(*m_world, 16);
    Draw({boss});
    EXPECT_GT(Count(kCentre, 14.0f, IsGlow), plainGlow + 1000) << "god mode wraps the boss in its glow";

    // The scene for the eye: the boss in god mode, a hardpoint and a necronode near it.
    CTowerHardpoint* hardpoint =
        Place(new CTowerHardpoint(&EntitiesOf(*m_world), kCentre + vect2f(-20.0f, -10.0f), 0));
    CNecronode* node = Place(new CNecronode(&EntitiesOf(*m_world), kCentre + vect2f(20.0f, 12.0f)));
    Draw({boss, hardpoint, node});
    EXPECT_GT(Count(kCentre + vect2f(20.0f, 12.0f), 2.0f,
                    [](const CGLTestContext::Pixel& p) { return p.r > 120 && p.g > 60 && p.b < 80; }),
              0)
        << "the necronode's glowing core shows";
    m_gl.SaveScreenshotIfAsked("KRELVANE_BOSS_LOOK_SCREENSHOT");
}

TEST_F(SpecialsLookTest, ATremorSpreadsRingsThatFadeAway)
{
    CBurrowWavePool* pool = Place(new CBurrowWavePool(&EntitiesOf(*m_world), kCentre));
    Draw({pool});
    EXPECT_EQ(Count(kCentre, 20.0f, IsTremor), 0) << "no ring before the first step";

    for (int i = 0; i < 60; ++i)
        SimulateWorld(*m_world, 16);
    ASSERT_FALSE(pool->GetWaves().empty());
    Draw({pool});
    const int shaking = Count(kCentre, 20.0f, IsTremor);
    EXPECT_GT(shaking, 200);
    m_gl.SaveScreenshotIfAsked("KRELVANE_TREMOR_LOOK_SCREENSHOT");

    for (int i = 0; i < 5000 / 16 && IsInWorld(*m_world, pool); ++i)
        SimulateWorld(*m_world, 16);
    EXPECT_FALSE(IsInWorld(*m_world, pool)) << "the pool goes with its last ring";
}
} // namespace
