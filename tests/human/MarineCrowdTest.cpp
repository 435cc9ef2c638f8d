#include "alien/Zombie.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "support/HeadlessWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/Commandable.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorkerPool.h"
#include "world/core/WorldServices.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/replay/WorldReplay.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// 30 marines packed tight (so they push apart every step) are sent across
// each other's way into 300 aliens; the frame hashes of every step, and the
// entities seen, must not depend on the number of worker threads.
std::vector<uint32_t> RunSquadBattle(int threads, int& keysSeen, int& marinesLost)
{
    HeadlessWorld world = MakeHeadlessWorld(240.0f, 240.0f);
    SetGamePhaseOf(*world, GS_RUNNING);
    CameraOf(*world).SetMousePosition(640, 360);
    WorkersOf(*world).SetupWorkerPool(threads);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(41u);
    IEntityWorld& entities = EntitiesOf(*world);
    IHumanForces* forces = entities.GetServices().Find<IHumanForces>();
    std::vector<CEntity*> marines;
    for (int i = 0; i < 30; ++i)
    {
        const vect2f at(110.0f + (i % 6) * 1.5f, 110.0f + (i / 6) * 1.5f);
        CEntity* marine = forces->CreateMarine(at, 1 + i % 8, false);
        entities.AddEntity(marine, true);
        marines.push_back(marine);
    }
    MergePendingEntitiesOf(*world);
    for (size_t i = 0; i < marines.size(); ++i)
    {
        const vect2f goal(random.GetRange(60.0f, 180.0f), random.GetRange(60.0f, 180.0f));
        marines[i]->GetCommandable()->IssueCommandAt(
            i % 2 ? ICommandable::CT_ATTACKMOVE : ICommandable::CT_MOVE, goal, nullptr, false);
    }
    for (int i = 0; i < 300; ++i)
    {
        const vect2f at(random.GetRange(35.0f, 205.0f), random.GetRange(35.0f, 205.0f));
        auto* alien = new CZombie(&entities, at);
        alien->SetMoveTarget(marines[i % marines.size()]->GetPos());
        entities.AddEntity(alien, false);
    }
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.Reset();
    std::vector<uint32_t> hashes;
    std::set<int> keys;
    for (int step = 0; step < 600; ++step)
    {
        StepWorld(*world, 16);
        ReplayOf(*world).HashFrameState(static_cast<uint32_t>(step));
        hashes.push_back(recorder.GetHistory().back()->hash);
        for (const CEntity* entity : EntityListOf(*world))
            keys.insert(entity->GetHandleKey());
    }
    keysSeen = static_cast<int>(keys.size());
    marinesLost = 0;
    for (CEntity* marine : marines)
        marinesLost += IsInWorld(*world, marine) ? 0 : 1;
    return hashes;
}

TEST(MarineCrowd, ASquadFightStepsBitForBitTheSameOnOneToFourThreads)
{
    int keysWithOne = 0;
    int lostWithOne = 0;
    const std::vector<uint32_t> one = RunSquadBattle(1, keysWithOne, lostWithOne);
    // A real fight: shots and aliens come and go, and the state changes
    // from step to step.
    EXPECT_GT(keysWithOne, 330);
    EXPECT_GT(std::set<uint32_t>(one.begin(), one.end()).size(), 590u);
    for (int threads = 2; threads <= 4; ++threads)
    {
        int keys = 0;
        int lost = 0;
        const std::vector<uint32_t> other = RunSquadBattle(threads, keys, lost);
        ASSERT_EQ(other.size(), one.size());
        for (size_t step = 0; step < one.size(); ++step)
            ASSERT_EQ(other[step], one[step]) << threads << " threads part from one thread at step " << step;
        EXPECT_EQ(keys, keysWithOne);
        EXPECT_EQ(lost, lostWithOne);
    }
}
} // namespace

// Two marines standing idle at a distance: each is pushed from the other at
// six times their overlap plus a tenth, along the line between them; two
// that merely touch still part, and two on one spot have no line to part on.
TEST(MarineCrowd, OverlappingMarinesArePushedApartBySixTimesTheOverlapAndATenth)
{
    const float radii = 2.0f * CHuman::kRadius;
    struct Case
    {
        float distance;
        float push; // the speed each gets, away from the other
    } cases[] = {
        {1.0f, (radii - 1.0f + 0.1f) * 6.0f},
        {2.0f, (radii - 2.0f + 0.1f) * 6.0f},
        {radii - 0.01f, (0.01f + 0.1f) * 6.0f},
        {radii + 0.05f, 0.0f},
        {0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f);
        SetGamePhaseOf(*world, GS_RUNNING);
        IEntityWorld& entities = EntitiesOf(*world);
        IHumanForces* forces = entities.GetServices().Find<IHumanForces>();
        CEntity* left = forces->CreateMarine(vect2f(100.0f, 100.0f), 1, false);
        CEntity* right = forces->CreateMarine(vect2f(100.0f + c.distance, 100.0f), 1, false);
        entities.AddEntity(left, true);
        entities.AddEntity(right, true);
        MergePendingEntitiesOf(*world);
        StepWorld(*world, 16);
        EXPECT_NEAR(left->GetVel().x, -c.push, 1e-3f) << "distance " << c.distance;
        EXPECT_NEAR(right->GetVel().x, c.push, 1e-3f) << "distance " << c.distance;
        EXPECT_NEAR(left->GetVel().y, 0.0f, 1e-3f) << "distance " << c.distance;
    }
}
