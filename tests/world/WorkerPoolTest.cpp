#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "world/EntityWorld.h"
#include "world/SpatialGrid.h"
#include "world/WorkerPool.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
// Records which stripe updated it, on which thread, with which dt.
class CStripeProbe : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    void ThreadedUpdate(int dt, int workerIndex) override
    {
        ++calls;
        lastDt = dt;
        stripe = workerIndex;
        thread = SDL_ThreadID();
    }
    int calls = 0;
    int lastDt = 0;
    int stripe = -1;
    SDL_threadID thread = 0;
};

// The separation steering the aliens do on the workers: sum the pushes of the
// neighbours found through the grid with the thread's own slot.
class CSeparatingEntity : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    void ThreadedUpdate(int dt, int workerIndex) override
    {
        vect2f push;
        int count = 0;
        GetWorld()->GetSpatialGrid().VisitCircle(GetPos(), 6.0f, workerIndex,
                                                 [&](CEntity* other)
                                                 {
                                                     if (other == this)
                                                         return true;
                                                     const vect2f away = GetPos() - other->GetPos();
                                                     const float d2 = away.LengthSq();
                                                     if (d2 > 0.0f && d2 < 36.0f)
                                                     {
                                                         push += away * (1.0f / d2);
                                                         ++count;
                                                     }
                                                     return true;
                                                 });
        separation = push * static_cast<float>(dt);
        neighbours = count;
    }
    vect2f separation;
    int neighbours = 0;
};

// A pool striping a list the test keeps in the order it adds entities (the
// order the world's main list would have), the entities owned by a headless
// world so that they may reach its grid. The pool stops before the world
// deletes the entities.
struct PoolOverWorld
{
    explicit PoolOverWorld(float mapSide = 200.0f) : world(MakeHeadlessWorld(mapSide, mapSide)) {}

    template <class Entity> Entity* Add(Entity* entity, bool insertIntoGrid)
    {
        EntitiesOf(*world).AddEntity(entity, insertIntoGrid);
        entities.push_back(entity);
        return entity;
    }

    HeadlessWorld world;
    std::vector<CEntity*> entities;
    CWorkerPool workers{entities};
};

std::vector<CStripeProbe*> AddProbes(PoolOverWorld& pool, int count)
{
    std::vector<CStripeProbe*> probes;
    for (int i = 0; i < count; ++i)
        probes.push_back(pool.Add(new CStripeProbe(&EntitiesOf(*pool.world)), false));
    return probes;
}
} // namespace

TEST(WorkerPool, TheThreadCountIsClampedToOneToFour)
{
    PoolOverWorld pool;
    struct Case
    {
        int threads, workers;
    };
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{8, 3}})
    {
        pool.workers.Setup(c.threads);
        EXPECT_EQ(pool.workers.GetWorkerCount(), c.workers) << c.threads;
    }
    pool.workers.Setup(1);
}

TEST(WorkerPool, EntitiesAreStripedByIndexOverTheThreads)
{
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 7);
    pool.workers.Setup(3);
    pool.workers.Run(16);
    const int expected[] = {0, 1, 2, 0, 1, 2, 0};
    const SDL_threadID main = SDL_ThreadID();
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(probes[i]->calls, 1) << i;
        EXPECT_EQ(probes[i]->lastDt, 16);
        EXPECT_EQ(probes[i]->stripe, expected[i]) << i;
        EXPECT_EQ(probes[i]->thread == main, expected[i] == 0) << i;
    }
    // Each worker is one thread for all of its stripe.
    EXPECT_EQ(probes[1]->thread, probes[4]->thread);
    EXPECT_NE(probes[1]->thread, probes[2]->thread);
}

TEST(WorkerPool, APassOfNoTimeReturnsAndUpdatesEveryEntityOnce)
{
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 5);
    pool.workers.Setup(3);
    pool.workers.Run(0); // to a worker, a frame of 0 means no work
    for (CStripeProbe* probe : probes)
    {
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->lastDt, 0);
    }
    pool.workers.Run(16);
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 2);
}

TEST(WorkerPool, ShrinkingKeepsTheFirstWorkerRunning)
{
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 8);
    pool.workers.Setup(4);
    pool.workers.Run(16);
    const SDL_threadID firstWorker = probes[1]->thread;
    pool.workers.Setup(2);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 1);
    pool.workers.Run(10);
    EXPECT_EQ(probes[1]->thread, firstWorker);
    EXPECT_EQ(probes[3]->thread, firstWorker);
    EXPECT_EQ(probes[2]->stripe, 0);
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 2);
    // Many passes in a row: nothing is lost or run twice.
    for (int pass = 0; pass < 200; ++pass)
        pool.workers.Run(16);
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 202);
}

TEST(WorkerPool, ThreadsThatFailToStartAreNeitherCountedNorWaitedFor)
{
    CLogCapture log;
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 5);
    pool.workers.SetStackBytes(SIZE_MAX / 2);
    pool.workers.Setup(4);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 0);
    EXPECT_TRUE(log.Contains("0 of 3 worker threads started")) << log.Text();
    pool.workers.Run(16); // would wait forever on a worker that never ran
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 1);

    // The threads already running stay counted when a later one fails.
    pool.workers.SetStackBytes(0);
    pool.workers.Setup(2);
    pool.workers.SetStackBytes(SIZE_MAX / 2);
    pool.workers.Setup(4);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 1);
    pool.workers.Run(16);
    EXPECT_EQ(probes[1]->stripe, 1);
    EXPECT_EQ(probes[2]->stripe, 0);
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 2);
}

TEST(WorkerPool, NeighbourScansGiveTheSameResultsWithOneToFourThreads)
{
    std::vector<std::vector<vect2f>> results;
    for (int threads = 1; threads <= 4; ++threads)
    {
        PoolOverWorld pool(300.0f);
        CRandomGenerator random;
        random.Seed(99);
        std::vector<CSeparatingEntity*> crowd;
        for (int i = 0; i < 2000; ++i)
        {
            crowd.push_back(
                pool.Add(new CSeparatingEntity(&EntitiesOf(*pool.world),
                                               vect2f(random.GetRange(0, 300), random.GetRange(0, 300)),
                                               random.GetRange(0.5f, 2.0f)),
                         true));
        }
        pool.workers.Setup(threads);
        ASSERT_EQ(pool.workers.GetWorkerCount(), threads - 1);
        pool.workers.Run(16);
        pool.workers.Run(16);
        std::vector<vect2f> separations;
        int withNeighbours = 0;
        for (CSeparatingEntity* entity : crowd)
        {
            separations.push_back(entity->separation);
            withNeighbours += entity->neighbours > 0;
        }
        EXPECT_GT(withNeighbours, 1000);
        results.push_back(separations);
    }
    for (size_t t = 1; t < results.size(); ++t)
        EXPECT_EQ(results[t], results[0]) << t + 1 << " threads";
}
