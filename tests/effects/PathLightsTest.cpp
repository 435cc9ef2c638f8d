#include "effects/EffectServices.h"
#include "effects/PathLights.h"
#include "effects/TargetSign.h"
#include "effects/WarningMarker.h"
#include "effects/WarningWave.h"

#include "engine/ColourManager.h"
#include "engine/ConstantManager.h"
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "support/TestEntity.h"
#include "support/fakes/FakePointerPane.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/core/PointerTypes.h"
#include "world/hud/WorldHudLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kStep = 16;

class PathLightsTest : public ::testing::Test
{
protected:
    PathLightsTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game))
    {
        CRandomGenerator::GetInstance().Seed(5);
    }
    ~PathLightsTest() override { HudLinkOf(*game).SetPointerPane(nullptr); }

    CPathLights* AddLights(const std::vector<vect2f>& path)
    {
        auto* lights = new CPathLights(&world, path);
        world.AddEntity(lights, false);
        return lights;
    }
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            StepWorld(*game, kStep);
    }

    HeadlessWorld game;
    IEntityWorld& world;
};

// The distance from p to the segment ab.
float DistanceToSegment(const vect2f& p, const vect2f& a, const vect2f& b)
{
    const vect2f ab = b - a;
    const float t = std::max(0.0f, std::min(1.0f, (p - a).Dot(ab) / ab.LengthSq()));
    return (a + ab * t - p).Length();
}
} // namespace

// Fewer than two points give no way to run along: nothing is shown, and
// the log says so once, whether the path came in empty or the map found
// none towards a point off the floor.
TEST_F(PathLightsTest, APathTooShortOrNotFoundMakesNoLightsAndLogsOnce)
{
    const std::vector<std::vector<vect2f>> paths = {{}, {vect2f(40, 40)}};
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.size());
        CLogCapture log;
        CPathLights lights(&world, path);
        EXPECT_TRUE(lights.GetIsDead());
        lights.Update(kStep);
        EXPECT_TRUE(lights.GetLights().empty());
        EXPECT_EQ(log.Count("Path lights need a path"), 1);
    }

    CLogCapture log;
    const size_t before = PendingEntitiesOf(*game).size();
    EXPECT_EQ(HudLinkOf(*game).CreatePathMarker(vect2f(50, 50), vect2f(-500, -500)), nullptr);
    EXPECT_EQ(PendingEntitiesOf(*game).size(), before) << "nothing added";
    EXPECT_EQ(log.Count("Path lights need a path"), 1);
}

// The head runs from the path's last point towards its first at 160 units a
// second; with no spread each light sits on the head, one per 16 ms.
TEST_F(PathLightsTest, LightsWithoutSpreadSitOnTheRunningHead)
{
    // Goal first, as the map's path search stores its paths.
    const std::vector<vect2f> path = {vect2f(20, 100), vect2f(20, 20), vect2f(100, 20)};
    CPathLights* lights = AddLights(path);
    lights->SetSpread(0.0f);
    for (int i = 0; i < 10; ++i)
        lights->Update(50);
    // 500 ms at 160 units a second: 80 units from (100, 20) along the first leg.
    EXPECT_NEAR(lights->GetHead().x, 20.0f, 0.5f);
    EXPECT_NEAR(lights->GetHead().y, 20.0f, 0.5f);
    ASSERT_EQ(lights->GetLights().size(), 10u) << "one light per update at most";
    for (int i = 0; i < 40; ++i)
        lights->Update(kStep);
    for (const CPathLights::Light& light : lights->GetLights())
    {
        const float off = std::min(DistanceToSegment(light.position, path[2], path[1]),
                                   DistanceToSegment(light.position, path[1], path[0]));
        EXPECT_LT(off, 0.01f) << light.position.x << "," << light.position.y;
    }
}

// With spread, lights scatter round the head, never further than the spread;
// bigger lights live longer (size 1 to 4 for 500 to 2000 ms).
TEST_F(PathLightsTest, LightsScatterWithinTheSpreadAndBiggerOnesLiveLonger)
{
    CPathLights* lights = AddLights({vect2f(20, 50), vect2f(180, 50)});
    for (int i = 0; i < 60; ++i)
        lights->Update(kStep);
    bool scattered = false;
    for (const CPathLights::Light& light : lights->GetLights())
    {
        EXPECT_LE(std::fabs(light.position.y - 50.0f), 5.0f + 1e-3f);
        scattered |= std::fabs(light.position.y - 50.0f) > 0.5f;
        EXPECT_GE(light.size, 1.0f);
        EXPECT_LE(light.size, 4.0f);
        EXPECT_NEAR(light.total, 500.0f + 500.0f * (light.size - 1.0f), 1.0f);
    }
    EXPECT_TRUE(scattered);
}

// The attack's lights run while their attackers live: the first holder takes
// the edge pointer down; when the last dies they stop in that update and are
// gone once their last light has faded (two seconds at most).
TEST_F(PathLightsTest, LightsStopWhenTheirLastHolderDies)
{
    CFakePointerPane pane;
    HudLinkOf(*game).SetPointerPane(&pane);
    CPathLights* lights = AddLights({vect2f(20, 50), vect2f(180, 50)});
    lights->ShowPointer();
    EXPECT_EQ(pane.Kinds(), std::vector<int>{PNT_ALIEN_WARNING});

    auto* first = new CTestEntity(&world, vect2f(170, 50));
    auto* second = new CTestEntity(&world, vect2f(175, 50));
    world.AddEntity(first, true);
    world.AddEntity(second, true);
    lights->AddHolder(first);
    EXPECT_EQ(pane.Faded(), std::vector<int>{1});
    lights->AddHolder(second);
    Run(200);
    first->Kill();
    Run(200);
    EXPECT_TRUE(lights->IsEmitting()) << "one attacker still lives";
    EXPECT_TRUE(lights->HasHolders());

    second->Kill();
    Run(32);
    EXPECT_FALSE(lights->IsEmitting());
    EXPECT_FALSE(lights->HasHolders());
    Run(2000);
    EXPECT_FALSE(IsInWorld(*game, lights));
}

// Lights that go while their pointer still shows leave it to the pane: it
// lets a pointer go once the key it points at finds no entity, which is so
// from the end of the step in which the lights were killed.
TEST_F(PathLightsTest, KilledLightsLeaveTheirPointerToThePane)
{
    CFakePointerPane pane;
    HudLinkOf(*game).SetPointerPane(&pane);
    CPathLights* lights = AddLights({vect2f(20, 50), vect2f(180, 50)});
    lights->ShowPointer();
    ASSERT_EQ(pane.notices.size(), 1u);
    const int key = pane.notices[0].entityKey;
    EXPECT_EQ(key, lights->GetHandleKey());
    Run(kStep);
    lights->Kill();
    EXPECT_TRUE(pane.Faded().empty());
    Run(kStep);
    EXPECT_EQ(world.GetEntityHandleTable().Find(key), nullptr);
    EXPECT_TRUE(pane.Faded().empty());
}

// A marker without holders runs until something stops it.
TEST_F(PathLightsTest, AMarkerWithoutHoldersRunsUntilStopped)
{
    CPathLights* lights = AddLights({vect2f(20, 50), vect2f(60, 50)});
    Run(5000);
    ASSERT_TRUE(IsInWorld(*game, lights));
    EXPECT_TRUE(lights->IsEmitting());
    lights->Stop();
    Run(2100);
    EXPECT_FALSE(IsInWorld(*game, lights));
}

// The script's path marker: arrows in "MarinePathIndicator" laid on the path
// between the two points.
TEST_F(PathLightsTest, ThePathMarkerLaysArrowsOnTheMapsPath)
{
    CEntity* marker = HudLinkOf(*game).CreatePathMarker(vect2f(50, 50), vect2f(150, 120));
    auto* lights = dynamic_cast<CPathLights*>(marker);
    ASSERT_NE(lights, nullptr);
    Run(400);
    const CColour& colour = CColourManager::GetInstance().GetColour("MarinePathIndicator");
    ASSERT_FALSE(lights->GetLights().empty());
    for (const CPathLights::Light& light : lights->GetLights())
    {
        EXPECT_EQ(light.colour, colour);
        EXPECT_LT(DistanceToSegment(light.position, vect2f(50, 50), vect2f(150, 120)), 0.01f);
    }
}

// The mine's flash lasts 300 ms and one step more, tinted between the two
// tremor-wave colours.
TEST_F(PathLightsTest, AWarningWaveLastsThreeHundredMillisecondsAndAStep)
{
    CWarningWave wave(&world, 40, 40);
    const CColour& a = CColourManager::GetInstance().GetColour("TremorWaveEffect1");
    const CColour& b = CColourManager::GetInstance().GetColour("TremorWaveEffect2");
    EXPECT_GE(wave.GetTint().g, std::min(a.g, b.g) - 1e-5f);
    EXPECT_LE(wave.GetTint().g, std::max(a.g, b.g) + 1e-5f);
    int steps = 0;
    while (!wave.GetIsDead() && steps < 100)
    {
        wave.Update(100);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
}

// A marker stands as long as its pointer: without a pane to show one it has
// nothing to stand for. Its update does nothing else: no entity countdown
// runs on it.
TEST_F(PathLightsTest, AWarningMarkerLivesAsLongAsItsPointer)
{
    CWarningMarker lost(&world, 30, 30, PNT_DEAD_SOLDIER);
    lost.Update(kStep);
    EXPECT_TRUE(lost.GetIsDead());

    CFakePointerPane pane;
    HudLinkOf(*game).SetPointerPane(&pane);
    CWarningMarker shown(&world, 30, 30, PNT_DEAD_SOLDIER);
    EXPECT_EQ(pane.Kinds(), std::vector<int>{PNT_DEAD_SOLDIER});
    shown.ApplyInvulnerability(kStep);
    for (int i = 0; i < 100; ++i)
        shown.Update(kStep);
    EXPECT_FALSE(shown.GetIsDead());
    EXPECT_TRUE(shown.GetIsInvulnerable()) << "the entity's own update never ran";
}

// The world's order handling makes its target signs by class name.
TEST_F(PathLightsTest, TargetSignsAreMadeByClassName)
{
    EntitySpawn spawn;
    spawn.world = &world;
    spawn.position = vect2f(12, 34);
    std::unique_ptr<CEntity> sign(CEntityFactory::GetInstance().Create("CTargetSign", spawn));
    ASSERT_NE(dynamic_cast<CTargetSign*>(sign.get()), nullptr);
    EXPECT_EQ(sign->GetPos(), vect2f(12, 34));
}

// The duration is read for every sign; the radius, stroke and colours once,
// on first use, for the rest of the process.
TEST_F(PathLightsTest, TargetSignReadsItsDurationEachTimeAndItsLookOnce)
{
    CConstantManager& constants = CConstantManager::GetInstance();
    constants.SetString("FAMDuration", "0");
    constants.SetString("FAMRadiusStart", "5");
    constants.SetString("FAMRadiusEnd", "1");
    CTargetSign dud(&world, 10, 10);
    dud.Update(kStep);
    EXPECT_TRUE(dud.GetIsDead()) << "no duration: gone on its first update";

    constants.SetString("FAMDuration", "400");
    CTargetSign sign(&world, 10, 10);
    sign.Update(100);
    // A quarter gone: 0.75 x 5 + 0.25 x 1.
    EXPECT_NEAR(sign.GetRadius(), 4.0f, 1e-4f);

    constants.SetString("FAMDuration", "800");
    constants.SetString("FAMRadiusStart", "50");
    CTargetSign later(&world, 10, 10);
    later.Update(200);
    EXPECT_NEAR(later.GetRadius(), 4.0f, 1e-4f) << "the look was kept";
    later.Update(500);
    EXPECT_FALSE(later.GetIsDead()) << "800 ms, read anew";
    later.Update(100);
    EXPECT_TRUE(later.GetIsDead());
    for (const char* name : {"FAMDuration", "FAMRadiusStart", "FAMRadiusEnd"})
        constants.SetString(name, "");
}
