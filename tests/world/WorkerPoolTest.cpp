/*
 * Drives a worker pool through passes over entities, or over bare item indices, and checks that
 * each item is worked exactly once and on which thread. Probe entities note what the pool passed
 * them in plain fields, which the tests read on the main thread as soon as the pass returns, so a
 * pass must be finished by then. The fixture ties the pool, the entity list and the world
 * together, and its probes are added before a pass starts. The rest covers resizing, threads that
 * fail to start, passes too short to share, and neighbour scans whose results must not depend on
 * the thread count.
 */
#include "engine/RandomGenerator.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "world/WorldTestSupport.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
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
        // Plain counters are enough here: within a pass an entity belongs to one thread, and the
        // tests read the fields only between passes.
        ++calls;
        lastDt = dt;
        stripe = workerIndex;
        thread = SDL_ThreadID();
    }
    int calls = 0;
    int lastDt = 0;
    // Stays -1 until an update runs, so a probe that was skipped fails the check for an index of 0
    // or more.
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
        // Reads the positions of others but writes only this entity's own fields, and nothing
        // moves during the pass, so the order in which threads reach the entities cannot change a
        // result.
        vect2f push;
        int count = 0;
        GetWorld()->GetSpatialGrid().VisitCircle(GetPos(), 6.0f, workerIndex,
                                                 [&](CEntity* other)
                                                 {
                                                     if (other == this)
                                                         return true;
                                                     const vect2f away = GetPos() - other->GetPos();
                                                     const float d2 = away.LengthSq();
                                                     // The lower bound keeps two entities on the same
                                                     // spot from dividing by zero; the upper one is the
                                                     // search radius squared, 6 x 6, tested on the
                                                     // centres.
                                                     if (d2 > 0.0f && d2 < 36.0f)
                                                     {
                                                         // The push weakens as 1 / distance: at distance 2,
                                                         // d2 is 4 and a vector of length 2 times 1/4 gives a
                                                         // push of 0.5.
                                                         push += away * (1.0f / d2);
                                                         ++count;
                                                     }
                                                     return true;
                                                 });
        // Assigned, not added, so a second pass replaces the result of the first.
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

    // The world takes the entity and the list keeps a bare pointer to it. Call it only between
    // passes, as push_back may move the storage a pass is reading.
    template <class Entity> Entity* Add(Entity* entity, bool insertIntoGrid)
    {
        EntitiesOf(*world).AddEntity(entity, insertIntoGrid);
        entities.push_back(entity);
        return entity;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // pool goes while the list and the entities still exist. The list is still empty when the pool
    // is built and is filled later through Add.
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
    // The thread count includes the main thread, so the workers are one fewer: 8 is cut to 4 and
    // gives 3 workers, while -3 is raised to 1 and gives none. One pool goes through all the
    // cases, so it is also resized while workers exist.
    for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 0}, Case{2, 1}, Case{4, 3}, Case{8, 3}})
    {
        pool.workers.SetupWorkerPool(c.threads);
        EXPECT_EQ(pool.workers.GetWorkerCount(), c.workers) << c.threads;
    }
    pool.workers.SetupWorkerPool(1);
}

TEST(WorkerPool, APassTooShortToShareStaysOnTheMainThread)
{
    struct Case
    {
        const char* name;
        size_t minimumShared, count;
    };
    // Each case stops sharing by a different rule. The second sets the minimum to 0, so only the
    // need for two full chunks can keep the pass on the main thread.
    const Case cases[] = {
        {"fewer items than the default minimum", CWorkerPool::kMinSharedItems, CWorkerPool::kMinSharedItems - 1},
        {"fewer than two chunks", 0, 2 * CWorkerPool::kEntityChunk - 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PoolOverWorld pool;
        const std::vector<CStripeProbe*> probes = AddProbes(pool, static_cast<int>(c.count));
        pool.workers.SetupWorkerPool(4);
        pool.workers.SetMinimumShared(c.minimumShared);
        pool.workers.RunThreadedUpdates(16);
        for (CStripeProbe* probe : probes)
        {
            ASSERT_EQ(probe->calls, 1);
            ASSERT_EQ(probe->lastDt, 16);
            ASSERT_EQ(probe->stripe, 0);
            ASSERT_EQ(probe->thread, SDL_ThreadID());
        }
    }
}

// Holds the main thread in its first chunk until a worker has run an entity
// of another chunk (or a generous time has passed), so the test sees the
// pass shared however the system schedules the threads.
class CWaitingProbe : public CStripeProbe
{
public:
    CWaitingProbe(IEntityWorld* world, std::atomic<int>& byWorkers) : CStripeProbe(world), m_byWorkers(byWorkers)
    {
    }
    void ThreadedUpdate(int dt, int workerIndex) override
    {
        CStripeProbe::ThreadedUpdate(dt, workerIndex);
        if (workerIndex != 0)
        {
            // Counted after the base class has recorded the call; this is what releases the main
            // thread from its wait.
            ++m_byWorkers;
            return;
        }
        // The time limit turns a pass that no worker joins into a failed expectation instead of a
        // hang. Once the count is above 0, later entities on the main thread do not wait.
        const Uint32 until = SDL_GetTicks() + 5000;
        while (m_byWorkers.load() == 0 && SDL_GetTicks() < until)
            SDL_Delay(1);
    }

private:
    std::atomic<int>& m_byWorkers;
};

TEST(WorkerPool, ALongPassIsSharedInChunksEachEntityRunOnceOnTheThreadItWasToldOf)
{
    PoolOverWorld pool;
    std::atomic<int> byWorkers{0};
    std::vector<CWaitingProbe*> probes;
    // The extra 7 items keep the total from being just 40 full chunks, so the tail of the list is
    // tested too.
    const size_t count = 40 * CWorkerPool::kEntityChunk + 7;
    for (size_t i = 0; i < count; ++i)
        probes.push_back(pool.Add(new CWaitingProbe(&EntitiesOf(*pool.world), byWorkers), false));
    pool.workers.SetupWorkerPool(4);
    pool.workers.RunThreadedUpdates(16);
    EXPECT_GT(byWorkers.load(), 0) << "a worker took part";
    std::map<int, SDL_threadID> threadOfIndex;
    for (size_t i = 0; i < count; ++i)
    {
        const CWaitingProbe* probe = probes[i];
        EXPECT_EQ(probe->calls, 1) << i;
        ASSERT_GE(probe->stripe, 0);
        ASSERT_LT(probe->stripe, 4);
        // One index, one thread; the main thread is index 0.
        auto known = threadOfIndex.emplace(probe->stripe, probe->thread);
        // emplace leaves an existing entry alone, so the map holds the thread first seen for the
        // index, and a second thread using that index shows up as a mismatch.
        EXPECT_EQ(known.first->second, probe->thread) << i;
        EXPECT_EQ(probe->thread == SDL_ThreadID(), probe->stripe == 0) << i;
        // A chunk is consecutive entities on one thread.
        const CWaitingProbe* chunkStart = probes[i - i % CWorkerPool::kEntityChunk];
        EXPECT_EQ(probe->thread, chunkStart->thread) << i;
    }
}

// Item counts round the chunk size and the sharing threshold, many passes in
// a row: a worker that comes late to a pass must take nothing from the next.
TEST(WorkerPool, EveryItemOfEveryPassIsWorkedExactlyOnce)
{
    // The list can stay empty because ForEachChunk is given its own item count and hands out index
    // ranges.
    std::vector<CEntity*> none;
    CWorkerPool pool(none);
    pool.SetupWorkerPool(4);
    pool.SetMinimumShared(0);
    ASSERT_EQ(pool.GetWorkerCount(), 3);
    struct Case
    {
        size_t count, chunk;
    };
    // With chunks of 8, 15 items are one short of two chunks and 16 are exactly two. 4097 in
    // chunks of 64 leaves a single item after 64 full chunks, and a chunk size of 0 must still
    // finish and cover all 300 items.
    const Case cases[] = {{0, 8}, {1, 8}, {15, 8}, {16, 8}, {17, 8}, {1000, 1}, {4097, 64}, {300, 0}};
    for (const Case& c : cases)
    {
        // Atomic so that an item wrongly taken by two threads at once is counted twice and not
        // lost in a race. The counters start at 0 and run on over all 100 passes.
        std::vector<std::atomic<int>> runs(c.count);
        for (int pass = 0; pass < 100; ++pass)
        {
            auto work = [&](size_t begin, size_t end, int)
            {
                for (size_t i = begin; i < end; ++i)
                    ++runs[i];
            };
            pool.ForEachChunk(c.count, c.chunk, work);
        }
        for (size_t i = 0; i < c.count; ++i)
            ASSERT_EQ(runs[i].load(), 100) << c.count << " items in chunks of " << c.chunk << ", item " << i;
    }
    pool.SetupWorkerPool(1);
}

TEST(WorkerPool, APassOfNoTimeReturnsAndUpdatesEveryEntityOnce)
{
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 5);
    pool.workers.SetupWorkerPool(3);
    pool.workers.RunThreadedUpdates(0); // to a worker, a frame of 0 means no work
    for (CStripeProbe* probe : probes)
    {
        EXPECT_EQ(probe->calls, 1);
        EXPECT_EQ(probe->lastDt, 0);
    }
    // A normal pass afterwards shows that the one of no time left the pool usable.
    pool.workers.RunThreadedUpdates(16);
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 2);
}

TEST(WorkerPool, AfterShrinkingOnlyTheFirstWorkerHelpsAndNothingIsLostOrRunTwice)
{
    PoolOverWorld pool;
    std::atomic<int> byWorkers{0};
    std::vector<CWaitingProbe*> probes;
    const size_t count = 8 * CWorkerPool::kEntityChunk;
    for (size_t i = 0; i < count; ++i)
        probes.push_back(pool.Add(new CWaitingProbe(&EntitiesOf(*pool.world), byWorkers), false));
    pool.workers.SetupWorkerPool(4);
    pool.workers.SetMinimumShared(0);
    pool.workers.RunThreadedUpdates(16);
    pool.workers.SetupWorkerPool(2);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 1);
    // Without this reset the count left from the first pass would let the main thread run on
    // without waiting, and the check below would pass even if no worker helped.
    byWorkers = 0;
    pool.workers.RunThreadedUpdates(10);
    EXPECT_GT(byWorkers.load(), 0);
    for (const CWaitingProbe* probe : probes)
    {
        EXPECT_EQ(probe->calls, 2);
        EXPECT_EQ(probe->lastDt, 10);
        EXPECT_LE(probe->stripe, 1);
    }
    // The count is above 0 by now, so the main thread no longer waits and the passes follow each
    // other quickly. With the two before, each probe ends at 1 + 1 + 200 = 202 calls.
    for (int pass = 0; pass < 200; ++pass)
        pool.workers.RunThreadedUpdates(16);
    for (const CWaitingProbe* probe : probes)
        EXPECT_EQ(probe->calls, 202);
}

TEST(WorkerPool, ThreadsThatFailToStartAreNeitherCountedNorWaitedFor)
{
    CLogCapture log;
    PoolOverWorld pool;
    const std::vector<CStripeProbe*> probes = AddProbes(pool, 5);
    // No system can give a stack of this size, so creating a thread fails. It has to be set before
    // SetupWorkerPool, which starts the threads.
    pool.workers.SetStackBytes(SIZE_MAX / 2);
    pool.workers.SetupWorkerPool(4);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 0);
    EXPECT_TRUE(log.Contains("0 of 3 worker threads started")) << log.Text();
    pool.workers.RunThreadedUpdates(16); // would wait forever on a worker that never ran
    for (CStripeProbe* probe : probes)
        EXPECT_EQ(probe->calls, 1);

    // The threads already running stay counted when a later one fails.
    pool.workers.SetStackBytes(0);
    pool.workers.SetupWorkerPool(2);
    pool.workers.SetStackBytes(SIZE_MAX / 2);
    // Asks for three workers while one is running: the two new ones fail, and the count stays at
    // 1.
    pool.workers.SetupWorkerPool(4);
    EXPECT_EQ(pool.workers.GetWorkerCount(), 1);
    pool.workers.RunThreadedUpdates(16);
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
        // The same seed in each round builds the same crowd, so the thread count is the only
        // difference between the results.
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
        pool.workers.SetupWorkerPool(threads);
        ASSERT_EQ(pool.workers.GetWorkerCount(), threads - 1);
        pool.workers.RunThreadedUpdates(16);
        pool.workers.RunThreadedUpdates(16);
        std::vector<vect2f> separations;
        int withNeighbours = 0;
        for (CSeparatingEntity* entity : crowd)
        {
            separations.push_back(entity->separation);
            withNeighbours += entity->neighbours > 0;
        }
        // Guards against comparing empty results: 2000 entities on 300 x 300 units leave about 2.5
        // others within a radius of 6, so far more than half should find one.
        EXPECT_GT(withNeighbours, 1000);
        results.push_back(separations);
    }
    // The run with one thread, at index 0, is the reference. The sums must be equal, not just
    // close, so each scan has to add its neighbours in the same order whichever thread runs it.
    for (size_t t = 1; t < results.size(); ++t)
        EXPECT_EQ(results[t], results[0]) << t + 1 << " threads";
}
