// What a player sees of the shots in flight: each bullet a bright tracer
// that trails behind its point along its heading, and a sticky bomb's red
// ring closing in on what it sticks to. Drawn at the game's window sizes.

#include "human/Bullet.h"
#include "human/StickyBomb.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/WorldLookTest.h"
#include "engine/MathUtil.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kZoom = 40.0f;
const vect2f kCentre(100.0f, 100.0f);

struct WindowSize
{
    int width;
    int height;
};

class ProjectileLookTest : public CWorldLookTest, public ::testing::WithParamInterface<WindowSize>
{
protected:
    ProjectileLookTest() : CWorldLookTest(GetParam().width, GetParam().height, kZoom, kCentre) {}

    void SetUp() override
    {
        CWorldLookTest::SetUp();
        MakeRunningWorld();
    }

    // The screenshot's variable for this window size, e.g.
    // KRELVANE_BULLETS_SHOT_1280.
    std::string ShotVariable(const char* what) const
    {
        return std::string(what) + "_" + std::to_string(GetParam().width);
    }

    static bool IsBright(const Pixel& p) { return p.r > 150 && p.g > 110; }
    static bool IsRed(const Pixel& p) { return p.r > 70 && p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20; }
};

TEST_P(ProjectileLookTest, ABulletIsATracerTrailingBehindItsPoint)
{
    struct Case
    {
        vect2f at;
        float headingDegrees;
    };
    const Case cases[] = {{vect2f(96, 102), 0.0f},
                          {vect2f(104, 102), 90.0f},
                          {vect2f(96, 97), 200.0f},
                          {vect2f(104, 97), 315.0f}};
    std::vector<CEntity*> bullets;
    for (const Case& c : cases)
    {
        const vect2f heading = MakePolar(1.0f, c.headingDegrees * DEG2RAD);
        bullets.push_back(Place(new CBullet(&EntitiesOf(*m_world), 0, TEAM_BLUE, c.at, c.at + heading * 10.0f,
                                            80.0f, 30.0f, 0.0f, 1)));
    }
    Draw(bullets);
    m_gl.SaveScreenshotIfAsked(ShotVariable("KRELVANE_BULLETS_SHOT").c_str());

    for (const Case& c : cases)
    {
        const vect2f heading = MakePolar(1.0f, c.headingDegrees * DEG2RAD);
        auto bright = [](const Pixel& p) { return IsBright(p); };
        // The head at the point, the tracer a unit and more behind it, and
        // nothing a unit ahead.
        EXPECT_GT(Count(c.at, 0.15f, bright), 0) << c.headingDegrees << "°: the head";
        EXPECT_GT(Count(c.at - heading * 0.8f, 0.15f, [](const Pixel& p) { return p.r > 90 && p.g > 60; }), 0)
            << c.headingDegrees << "°: the trail";
        EXPECT_EQ(Count(c.at + heading * 1.0f, 0.3f, bright), 0) << c.headingDegrees << "°: ahead";
    }
}

TEST_P(ProjectileLookTest, AStickyBombsRedRingClosesInOnItsTarget)
{
    IEntityWorld& entities = EntitiesOf(*m_world);
    auto* target = Place(new CTestEntity(&entities, kCentre, 1.0f, 90000));
    target->SetTeam(TEAM_RED);
    auto* thrower = Place(new CTestEntity(&entities, vect2f(60, 60), 1.0f, 1000));
    thrower->SetTeam(TEAM_BLUE);
    auto* bomb = Place(new CStickyBomb(&entities, target, thrower));
    // Halfway through its cycle: the ring at its strongest, 1.5 units out
    // from the target's edge and half a unit wide.
    bomb->Update(500);
    Draw({target, bomb});
    m_gl.SaveScreenshotIfAsked(ShotVariable("KRELVANE_STICKY_SHOT").c_str());

    auto red = [](const Pixel& p) { return IsRed(p); };
    for (float degrees = 0.0f; degrees < 360.0f; degrees += 45.0f)
    {
        const vect2f out = MakePolar(1.0f, degrees * DEG2RAD);
        EXPECT_GT(Count(kCentre + out * 2.75f, 0.1f, red), 0) << degrees << "°: on the band";
        EXPECT_EQ(Count(kCentre + out * 3.6f, 0.1f, red), 0) << degrees << "°: outside it";
        EXPECT_EQ(Count(kCentre + out * 1.8f, 0.1f, red), 0) << degrees << "°: inside it";
    }

    // A target killed in the step is there until the step ends, and the
    // ring with it; once the world has removed the target nothing is drawn.
    target->Kill();
    Draw({bomb});
    EXPECT_GT(Count(kCentre + vect2f(2.75f, 0.0f), 0.1f, red), 0);
    SimulateWorld(*m_world, 16);
    ASSERT_FALSE(IsInWorld(*m_world, target));
    Draw({bomb});
    EXPECT_EQ(Count(kCentre, 4.0f, red), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ProjectileLookTest,
                         ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });
} // namespace
