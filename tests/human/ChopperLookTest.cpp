// What a player sees of a chopper strike: the chopper over the target with
// its rotor turning, missiles on their way down and the cannon's tracers.

#include "human/Chopper.h"
#include "human/Grenade.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kWidth = 960;
constexpr int kHeight = 720;
// Pixels per world unit in the picture.
constexpr float kZoom = 10.0f;

// Launches real grenades for the chopper's missiles, as the effects'
// spawner does, so that the picture shows them.
class CMissileSpawner : public CFakeEffectSpawner
{
public:
    CEntity* Launch(const LaunchRequest& request) override
    {
        CEntity* made = CFakeEffectSpawner::Launch(request);
        if (request.kind != LK_SAP_GRENADE)
            return made;
        CEntity* thrower = request.shooter;
        const vect2f& start = request.start;
        const vect2f& target = request.target;
        auto* grenade =
            new CGrenade(world, thrower->GetHandleKey(), thrower->GetTeam(), start, target, 70.0f, DT_EXPLOSIVE);
        grenade->SetBlastRadius(6.5f)->SetDamage(18900)->SetAcceleration(150.0f);
        world->AddEntity(grenade, false);
        return grenade;
    }
};

class ChopperLookTest : public CGameLookTest
{
protected:
    ChopperLookTest() : CGameLookTest(kWidth, kHeight) {}
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }

    // Every entity in draw order on a dark floor, the point in the middle.
    void Draw(const vect2f& centre)
    {
        m_gl.ResetState(0.16f, 0.15f, 0.13f, 1.0f);
        glPushMatrix();
        glTranslatef(kWidth / 2.0f, kHeight / 2.0f, 0.0f);
        glScalef(kZoom, kZoom, 1.0f);
        glTranslatef(-centre.x, -centre.y, 0.0f);
        std::vector<CEntity*> entities = EntityListOf(*m_world);
        std::stable_sort(entities.begin(), entities.end(),
                         [](const CEntity* a, const CEntity* b) { return a->GetDrawLayer() < b->GetDrawLayer(); });
        for (CEntity* entity : entities)
            entity->DrawShadow();
        for (CEntity* entity : entities)
            entity->Draw();
        glPopMatrix();
    }

    // Pixels near the colour within the square of half size (units) around
    // the point.
    int CountNear(const vect2f& centre, const vect2f& at, float half, int r, int g, int b)
    {
        const int x = static_cast<int>(kWidth / 2.0f + (at.x - centre.x) * kZoom);
        const int y = static_cast<int>(kHeight / 2.0f + (at.y - centre.y) * kZoom);
        const int h = static_cast<int>(half * kZoom);
        return CountColour(std::max(0, x - h), std::max(0, y - h), std::min(kWidth, x + h),
                           std::min(kHeight, y + h), r, g, b, 30);
    }

    CMissileSpawner m_effects;
    HeadlessWorld m_world;
};

TEST_F(ChopperLookTest, AStrikeShowsTheChopperItsRotorAndItsMissiles)
{
    m_world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&m_effects));
    IEntityWorld& entities = EntitiesOf(*m_world);
    const vect2f target(100.0f, 100.0f);
    for (int i = 0; i < 5; ++i)
    {
        auto* wall = new CTestEntity(&entities, target + MakePolar(5.0f, 1.2566f * i), 2.0f, 1000000);
        wall->SetTeam(TEAM_RED);
        wall->SetFlag(true, EF_SHOOTABLE);
        wall->SetNotable(true);
        wall->SetAnimationByName("BoneBulwark", true);
        entities.AddEntity(wall, true);
    }
    CEntity* made = entities.GetServices().Find<IHumanForces>()->CreateChopper(
        vect2f(-40.0f, 60.0f), CO_AIRSTRIKE_MISSILE, target, "");
    auto* chopper = static_cast<Chopper*>(made);
    entities.AddEntity(chopper, false);
    ASSERT_TRUE(chopper->GetAnimationPlayer().HasFrames()) << "the chopper's drawings are in the atlases";

    // On until several missiles are in the air.
    for (int step = 0; step < 4000 && m_effects.launches[LK_SAP_GRENADE].size() < 6; ++step)
        SimulateWorld(*m_world, 16);
    ASSERT_GE(m_effects.launches[LK_SAP_GRENADE].size(), 6u);
    for (int step = 0; step < 6; ++step)
        SimulateWorld(*m_world, 16);

    const vect2f centre = (chopper->GetPos() + target) * 0.5f;
    Draw(centre);
    // The olive body and the dark rotor over it, where the chopper is.
    EXPECT_GT(CountNear(centre, chopper->GetPos(), 6.0f, 0x66, 0x75, 0x4f), 300) << "the body";
    EXPECT_GT(CountNear(centre, chopper->GetPos(), 9.0f, 0x8c, 0x92, 0x80), 150) << "the rotor";
    // A missile in flight between the chopper and its point.
    int missiles = 0;
    for (CEntity* entity : EntityListOf(*m_world))
        if (dynamic_cast<CGrenade*>(entity) && !entity->GetIsDead())
            missiles += CountNear(centre, entity->GetPos(), 1.0f, 0x4a, 0x5a, 0x34) > 0 ? 1 : 0;
    EXPECT_GT(missiles, 0) << "missiles on their way";
    m_gl.SaveScreenshotIfAsked("KRELVANE_CHOPPER_LOOK_SCREENSHOT");
}
} // namespace
