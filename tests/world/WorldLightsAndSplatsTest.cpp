#include "engine/Preferences.h"
#include "render/DecalLayer.h"
#include "render/LightMap.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"
#include "support/GameAtlases.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kStep = 16;

class WorldLightsAndSplatsTest : public ::testing::Test
{
protected:
    WorldLightsAndSplatsTest()
        : world(MakeHeadlessWorld()), savedSplatter(Preferences::GetInstance().GetSplatterDetail())
    {
        CameraOf(*world).SetMousePosition(640, 360);
        sprite.Setup(0, 0, 16, 16, 1.0f, -8, -8, 16, 16, 0, nullptr);
    }
    ~WorldLightsAndSplatsTest() override { Preferences::GetInstance().SetSplatterDetail(savedSplatter); }

    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            StepWorld(*world, kStep);
    }
    CDecalLayer& Splats() { return DrawingOf(*world).GetSplatLayer(); }
    float SplatAlpha(int quad) { return Splats().GetVertices()[static_cast<size_t>(quad) * 4].a; }
    void AddSplat(float x)
    {
        Splats().AddDecal(&sprite, vect2f(x, 100), 1.0f, vect2f(0, 1), CColour(0.5f, 0.0f, 0.0f, 1.0f),
                          false);
    }

    HeadlessWorld world;
    float savedSplatter;
    CSprite sprite;
};
} // namespace

// The world's step runs the light map: timed lights expire and lights that
// follow an entity go with it, while a lasting light stays.
TEST_F(WorldLightsAndSplatsTest, TimedLightsExpireAndFollowedOnesEndWithTheirEntity)
{
    auto* carrier = new CTestEntity(&EntitiesOf(*world), vect2f(50, 50));
    EntitiesOf(*world).AddEntity(carrier, false);
    CLightMap& lights = DrawingOf(*world).GetLightMap();
    const CColour warm(0.5f, 0.4f, 0.2f, 0.5f);
    lights.AddLight(vect2f(70, 70), 10.0f, 0, 0, warm);
    lights.AddLight(vect2f(80, 80), 10.0f, 0, 500, warm);
    lights.AddLight(vect2f(), 10.0f, carrier->GetHandleKey(), 0, warm);

    Steps(1);
    ASSERT_EQ(lights.GetLightCount(), 3);
    // The followed light took its entity's position in the step.
    bool followed = false;
    for (int i = 0; i < lights.GetLightCount(); ++i)
        followed |= lights.GetLight(i).entityId != 0 && lights.GetLight(i).position == vect2f(50, 50);
    EXPECT_TRUE(followed);

    Steps(30); // 496 ms: the timed light has 4 ms left
    EXPECT_EQ(lights.GetLightCount(), 3);
    Steps(1);
    EXPECT_EQ(lights.GetLightCount(), 2);

    carrier->Kill();
    Steps(2);
    ASSERT_EQ(lights.GetLightCount(), 1);
    EXPECT_EQ(lights.GetLight(0).position, vect2f(70, 70));
}

// With thousands of lights the step follows their entities on the worker
// threads: every step's lights, in order, are those of a step on one thread,
// while entities move, die and new timed lights come and go.
TEST(WorldLights, LightsFollowTheirEntitiesAlikeOnOneThreadAndOnFour)
{
    constexpr int kCarriers = 2000;
    auto run = [](int threads)
    {
        HeadlessWorld world = MakeHeadlessWorld();
        WorkersOf(*world).SetupWorkerPool(threads);
        IEntityWorld& entities = EntitiesOf(*world);
        CLightMap& lights = DrawingOf(*world).GetLightMap();
        std::vector<CTestEntity*> carriers;
        for (int i = 0; i < kCarriers; ++i)
        {
            auto* carrier = new CTestEntity(&entities, vect2f(10.0f + i % 50, 10.0f + i / 50), 0.2f);
            carrier->SetVel(vect2f(static_cast<float>(i % 7) - 3.0f, static_cast<float>(i % 5) - 2.0f));
            entities.AddEntity(carrier, false);
            carriers.push_back(carrier);
            lights.AddLight(vect2f(), 2.0f, carrier->GetHandleKey(), i % 3 == 0 ? 16 * (i % 11) : 0,
                            CColour());
        }
        std::vector<std::vector<CLightMap::LightRecord>> steps;
        for (int step = 0; step < 12; ++step)
        {
            for (int i = step; i < kCarriers; i += 13)
                if (!carriers[i]->GetIsDead())
                    carriers[i]->Kill();
            lights.AddLight(vect2f(1.0f, 1.0f), 2.0f, 0, 48, CColour());
            StepWorld(*world, kStep);
            std::vector<CLightMap::LightRecord> now;
            for (int i = 0; i < lights.GetLightCount(); ++i)
                now.push_back(lights.GetLight(i));
            steps.push_back(now);
        }
        return steps;
    };
    const auto one = run(1);
    const auto four = run(4);
    ASSERT_EQ(one.size(), four.size());
    for (size_t step = 0; step < one.size(); ++step)
    {
        ASSERT_EQ(one[step].size(), four[step].size()) << "step " << step;
        for (size_t i = 0; i < one[step].size(); ++i)
        {
            const CLightMap::LightRecord& a = one[step][i];
            const CLightMap::LightRecord& b = four[step][i];
            ASSERT_TRUE(a.entityId == b.entityId && a.remaining == b.remaining && a.position == b.position)
                << "step " << step << ", light " << i;
        }
    }
    // Lights went with their entities and their time, and the rest moved on.
    EXPECT_LT(one.back().size(), static_cast<size_t>(kCarriers));
    EXPECT_GT(one.back().size(), 0u);
}

// A splat holds its time, then the world's steps fade it out and drop it.
TEST_F(WorldLightsAndSplatsTest, ASplatFadesAfterItsTimeAndGoes)
{
    AddSplat(100);
    const int holdSteps = CDecalLayer::kLifetimeMs / kStep; // 937 steps, 14992 ms
    Steps(holdSteps - 5);
    EXPECT_EQ(SplatAlpha(0), 1.0f);
    Steps(20);
    EXPECT_LT(SplatAlpha(0), 1.0f);
    EXPECT_GT(SplatAlpha(0), 0.5f);
    // A newer splat behind it lets the faded one be dropped from the old end.
    AddSplat(110);
    Steps(600);
    ASSERT_EQ(Splats().GetQuadCount(), 1);
    EXPECT_EQ(SplatAlpha(0), 1.0f);
}

// The step sets the budget from the player's splatter detail: at 0 it keeps
// 10 splats, and older ones start fading at once.
TEST_F(WorldLightsAndSplatsTest, TheSplatterDetailSetsHowManySplatsStay)
{
    Preferences::GetInstance().SetSplatterDetail(0.0f);
    for (int i = 0; i < 12; ++i)
        AddSplat(60.0f + i);
    Steps(5); // one fade period
    EXPECT_EQ(Splats().GetMaxQuads(), 10);
    EXPECT_LT(SplatAlpha(0), 1.0f);
    EXPECT_LT(SplatAlpha(1), 1.0f);
    EXPECT_EQ(SplatAlpha(2), 1.0f);

    Preferences::GetInstance().SetSplatterDetail(1.0f);
    Steps(1);
    EXPECT_EQ(Splats().GetMaxQuads(), 1310);
}

// Dressing the level with its skin looks the splats' sprite group up: before
// that the layer takes no stain, and the level's blood, poison and scorch
// marks would never show.
TEST_F(WorldLightsAndSplatsTest, TheLevelsSkinReadiesTheSplatsForStains)
{
    ASSERT_TRUE(LoadGameAtlases());
    Splats().AddGroupDecal(vect2f(100, 100), 2.0f, 0.0f, CColour(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Splats().GetQuadCount(), 0);
    DrawingOf(*world).ApplyLevelSkin();
    Splats().AddGroupDecal(vect2f(100, 100), 2.0f, 0.0f, CColour(0.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Splats().GetQuadCount(), 1);
    EXPECT_EQ(Splats().GetGroupName(), "Splats");
    CTextureManager::GetInstance().Clear();
}
