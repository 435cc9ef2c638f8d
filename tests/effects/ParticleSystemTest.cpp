/*
 * Checks how a particle system trims, sorts and reports its queue, and when the world lets it go.
 * Particles of known lifetime go into a system that is either updated directly, to look at the
 * queue and count the calls of its gone handler, or handed to a headless world and stepped. The
 * two routes differ by a step, since the world's first step only takes the entity in.
 */
#include "effects/ParticleSystem.h"

#include "render/Sprite.h"
#include "support/HeadlessWorld.h"
#include "world/core/EntityWorld.h"
#include "world/draw/WorldCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int kStep = 16;

// A particle that lives the sum of the given segment durations.
CParticle Living(std::initializer_list<float> durations, float sortKey = 0.0f)
{
    CParticle p(CSprite::GetEmpty());
    p.sortKey = sortKey;
    // Each duration opens a segment that the next keyframe closes, so {20} makes two keyframes and
    // a life of 20 ms. A particle holds five keyframes, which leaves room for four durations
    // before the closing one is dropped.
    for (float duration : durations)
        p.AddKeyframe(vect2f(), 0.0f, 1.0f, CColour(1.0f, 1.0f, 1.0f, 1.0f), duration, 1.0f);
    p.AddKeyframe(vect2f(), 0.0f, 1.0f, CColour(0.0f, 0.0f, 0.0f, 0.0f), 0.0f, 1.0f);
    return p;
}

// Counts how often it was told its particles are gone.
class CCountingSystem : public CParticleSystem
{
public:
    using CParticleSystem::CParticleSystem;
    void OnParticlesGone() override
    {
        ++gone;
        // Without the base call the system outlives its empty queue, so a test can go on updating
        // it and counting.
        if (killWhenGone)
            CParticleSystem::OnParticlesGone();
    }
    int gone = 0;
    bool killWhenGone = false;
};

class ParticleSystemTest : public ::testing::Test
{
protected:
    ParticleSystemTest() : world(MakeHeadlessWorld()) { CameraOf(*world).SetMousePosition(640, 360); }

    // Compares addresses without reading through the pointer, so it can be asked about an entity
    // that has already been removed.
    bool InWorld(const CEntity* entity) const
    {
        const auto& all = EntityListOf(*world);
        return std::find(all.begin(), all.end(), entity) != all.end();
    }

    HeadlessWorld world;
};
} // namespace

TEST_F(ParticleSystemTest, IsAnEffectOfNoTeamAtItsPosition)
{
    CParticleSystem system(&EntitiesOf(*world), vect2f(30, 40), 2.5f);
    EXPECT_EQ(system.GetTeam(), TEAM_NONE);
    EXPECT_EQ(system.GetPos(), vect2f(30, 40));
    EXPECT_EQ(system.GetRadius(), 2.5f);
    EXPECT_TRUE(system.GetParticles().IsEmpty());
}

// A dead particle behind a live one waits until the live one has gone.
TEST_F(ParticleSystemTest, DeadParticlesLeaveOnlyFromTheFront)
{
    CCountingSystem system(&EntitiesOf(*world), vect2f(), 1.0f);
    system.AddParticle(Living({100}));
    system.AddParticle(Living({20}));
    system.AddParticle(Living({20}));
    system.Update(32);
    ASSERT_EQ(system.GetParticles().GetSize(), 3u);
    EXPECT_TRUE(system.GetParticles()[1].IsDead());
    // 112 ms in all ends the 100 ms particle at the front; the two dead ones behind it leave in
    // the same update, with a single report.
    system.Update(80);
    EXPECT_EQ(system.GetParticles().GetSize(), 0u);
    EXPECT_EQ(system.gone, 1);
}

TEST_F(ParticleSystemTest, SortPutsTheLargestKeyFirst)
{
    CParticleSystem system(&EntitiesOf(*world), vect2f(), 1.0f);
    for (float key : {2.0f, 7.0f, -1.0f, 4.0f})
        system.AddParticle(Living({100}, key));
    system.SortParticles();
    std::vector<float> keys;
    for (size_t i = 0; i < system.GetParticles().GetSize(); ++i)
        keys.push_back(system.GetParticles()[i].sortKey);
    EXPECT_EQ(keys, (std::vector<float>{7, 4, 2, -1}));
}

// Emitters stay alive by overriding it, so it must come on every empty update.
TEST_F(ParticleSystemTest, AnEmptyQueueIsReportedOnEveryUpdate)
{
    CCountingSystem system(&EntitiesOf(*world), vect2f(), 1.0f);
    system.AddParticle(Living({10}));
    system.Update(kStep);
    EXPECT_EQ(system.gone, 1) << "the last particle died in this update";
    system.Update(kStep);
    system.Update(kStep);
    EXPECT_EQ(system.gone, 3);
    EXPECT_FALSE(system.GetIsDead());
}

TEST_F(ParticleSystemTest, TheWorldRemovesABurstInTheStepItsParticlesEnd)
{
    struct Case
    {
        const char* name;
        std::vector<float> lives;
        // With 16 ms updates, lives of 5 and 60 give 3: the system is there after 16, 32 and 48 ms
        // and gone at 64.
        int stepsAlive; // updates after which it is still there
    };
    const Case cases[] = {
        {"never filled: gone on its first update", {}, 0},
        {"all die in the same update", {20, 25, 30}, 1},
        {"the longest decides", {5, 60}, 3},
    };
    for (const Case& c : cases)
    {
        auto* system = new CParticleSystem(&EntitiesOf(*world), vect2f(100, 100), 1.0f);
        for (float life : c.lives)
            system->AddParticle(Living({life}));
        EntitiesOf(*world).AddEntity(system, false);
        // Added during a step, an entity joins at its end and is updated from the next.
        StepWorld(*world, kStep);
        ASSERT_TRUE(InWorld(system)) << c.name;
        for (int step = 0; step < c.stepsAlive; ++step)
        {
            StepWorld(*world, kStep);
            ASSERT_TRUE(InWorld(system)) << c.name << ", step " << step;
        }
        // The particles' end, the report and the removal all fall within this one step.
        StepWorld(*world, kStep);
        EXPECT_FALSE(InWorld(system)) << c.name;
    }
}
