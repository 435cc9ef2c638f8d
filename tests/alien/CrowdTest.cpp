#include "AlienRig.h"

#include "alien/BruteZombie.h"
#include "alien/SandKing.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "engine/RandomGenerator.h"
#include "support/StandInMarine.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/replay/WorldReplay.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// A crowd of aliens starts west of a long wall with a gap only at its north
// end; the marine waits east of it. They walk their paths round the wall's
// end and gather on the marine.
TEST(AlienCrowd, ReachesAMarineByWalkingAroundAWall)
{
    AlienRig rig;
    rig.SetWalls({AlienRig::Wall(95.0f, 40.0f, 105.0f, 150.0f)});
    // It holds fire, so that every alien lives to be checked.
    auto* marine =
        rig.Add(new CStandInMarine(&rig.Entities(), vect2f(130.0f, 60.0f), CStandInMarine::kHoldFire));
    std::vector<CZombie*> crowd;
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    for (int i = 0; i < 24; ++i)
    {
        const vect2f at(random.GetRange(60.0f, 75.0f), random.GetRange(50.0f, 70.0f));
        auto* alien = rig.Add(new CZombie(&rig.Entities(), at));
        alien->PathTo(marine->GetPos());
        ASSERT_TRUE(alien->GetHasMoveTarget());
        crowd.push_back(alien);
    }
    // Round the wall's end at 2 units a second, well within their lifetime
    // of at least 120 s.
    int near = 0;
    for (int step = 0; step < 100000 / 16 && near < 20; ++step)
    {
        rig.Step();
        near = 0;
        for (CZombie* alien : crowd)
        {
            EXPECT_FALSE(EntitiesOf(*rig.world).GetVectorMap().IsInsideWall(alien->GetPos()))
                << step << " " << alien->GetPos().x << "," << alien->GetPos().y;
            if (alien->DistanceSqTo(marine->GetPos()) < 6.0f * 6.0f)
                ++near;
        }
        if (HasFailure())
            return;
    }
    EXPECT_GE(near, 20) << "most of the crowd gathered on the marine";
    EXPECT_LT(marine->GetHitPoints(), marine->GetMaxHitPoints()) << "and clawed at it";
    // They stand apart: no two overlap by more than half a radius.
    for (size_t i = 0; i < crowd.size(); ++i)
    {
        for (size_t j = i + 1; j < crowd.size(); ++j)
        {
            EXPECT_GT((crowd[i]->GetPos() - crowd[j]->GetPos()).Length(), CBaseZombie::kRadius);
        }
    }
}

// 2,000 aliens of every kind fight 12 stand-in marines for 1,000 steps; the
// frame hashes of every step, and the entities seen, must not depend on the
// number of worker threads.
std::vector<uint32_t> RunBattle(int threads, int& keysSeen)
{
    AlienRig rig(300.0f);
    CameraOf(*rig.world).SetMousePosition(640, 360);
    WorkersOf(*rig.world).SetupWorkerPool(threads);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(20261214u);
    std::vector<CStandInMarine*> marines;
    for (int i = 0; i < 12; ++i)
        marines.push_back(rig.Add(new CStandInMarine(
            &rig.Entities(), vect2f(random.GetRange(120.0f, 180.0f), random.GetRange(120.0f, 180.0f)))));
    for (int i = 0; i < 2000; ++i)
    {
        const vect2f at(random.GetRange(35.0f, 265.0f), random.GetRange(35.0f, 265.0f));
        CBaseZombie* alien = nullptr;
        switch (i % 5)
        {
        case 0:
        case 1:
            alien = new CZombie(&rig.Entities(), at);
            break;
        case 2:
            alien = new CSpitter(&rig.Entities(), at);
            break;
        case 3:
            alien = new CBruteZombie(&rig.Entities(), at);
            break;
        default:
            alien = new CSuicideZombie(&rig.Entities(), at);
            break;
        }
        alien->SetMoveTarget(marines[i % marines.size()]->GetPos());
        rig.Entities().AddEntity(alien, false);
    }
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.Reset();
    std::vector<uint32_t> hashes;
    std::set<int> keys;
    for (int step = 0; step < 1000; ++step)
    {
        StepWorld(*rig.world, 16);
        ReplayOf(*rig.world).HashFrameState(static_cast<uint32_t>(step));
        hashes.push_back(recorder.GetHistory().back()->hash);
        for (const CEntity* entity : EntityListOf(*rig.world))
            keys.insert(entity->GetHandleKey());
    }
    keysSeen = static_cast<int>(keys.size());
    return hashes;
}

TEST(AlienCrowd, ABattleStepsBitForBitTheSameOnOneToFourThreads)
{
    int keysWithOne = 0;
    const std::vector<uint32_t> one = RunBattle(1, keysWithOne);
    // A real fight: aliens die, swipes and bones come and go, and the state
    // changes from step to step.
    EXPECT_GT(keysWithOne, 2100);
    EXPECT_GT(std::set<uint32_t>(one.begin(), one.end()).size(), 990u);
    for (int threads = 2; threads <= 4; ++threads)
    {
        int keys = 0;
        const std::vector<uint32_t> other = RunBattle(threads, keys);
        ASSERT_EQ(other.size(), one.size());
        for (size_t step = 0; step < one.size(); ++step)
            ASSERT_EQ(other[step], one[step]) << threads << " threads part from one thread at step " << step;
        EXPECT_EQ(keys, keysWithOne);
    }
}
} // namespace
