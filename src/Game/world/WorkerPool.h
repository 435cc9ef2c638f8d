#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CCondition;
class CEntity;
class CMutex;
class CThread;

// The "WORKER" threads of the parallel entity pass. Each step the world calls
// every main-list entity's ThreadedUpdate once, the calls shared between the
// main thread and up to three workers by striping the list: with n threads,
// entity i belongs to thread i mod n and is passed that stripe number as its
// thread index (0 for the main thread). Owned by the world
// (CGameWorld::GetWorkers); it reads the world's main entity list and never
// changes it.
//
// Threads: Setup, Run and the destructor are called from the main thread. One
// mutex guards every record's frame value and stop flag and the done count;
// the work condition wakes the workers (broadcast), the done condition wakes
// the main thread. While a pass runs the main thread only runs its stripe and
// waits, so the entity list, the grid and the handle table hold still: a
// ThreadedUpdate may read the world, query the grid through its own slot and
// change its own entity, nothing more.
class CWorkerPool
{
public:
    static constexpr int kMaxThreads = 4;
    static constexpr int kMaxWorkers = kMaxThreads - 1;

    // entities: the world's main list, which must outlive the pool. No thread
    // starts before Setup.
    explicit CWorkerPool(const std::vector<CEntity*>& entities);
    // Stops and joins every worker.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // threadCount clamped to 1..4; grows or shrinks the pool, keeping threads
    // that stay. A thread that fails to start is never counted or waited for
    // (logged); without a working mutex or condition the pass stays on the
    // main thread (logged).
    void Setup(int threadCount);
    // Calls every main-list entity's ThreadedUpdate once: entity i on thread
    // i mod (workers + 1), the main thread taking stripe 0. Returns when all
    // stripes are done. A dt that is not positive runs on the main thread alone.
    void Run(int dt);
    // Worker threads actually running (the thread count minus one).
    int GetWorkerCount() const { return m_workerCount; }
    // Stack size of threads started later; tests set an impossible one to see
    // threads fail to start. 0 is the platform's default.
    void SetStackBytes(size_t bytes) { m_stackBytes = bytes; }

private:
    struct WorkerRecord
    {
        std::unique_ptr<CThread> thread;
        int index = 0; // 1 to 3: the stripe and grid slot
        int frame = 0; // dt of the pass to run; 0 means no work
        bool stop = false;
    };

    void WorkerLoop(WorkerRecord& record);
    void StopWorker(WorkerRecord& record);
    void RunStripe(int dt, int stripe, int stripeCount);
    void StopAll();

    const std::vector<CEntity*>& m_entities;
    int m_workerCount = 0;
    int m_doneCount = 0;
    WorkerRecord m_workers[kMaxWorkers];
    std::unique_ptr<CCondition> m_workCondition;
    std::unique_ptr<CCondition> m_doneCondition;
    std::unique_ptr<CMutex> m_mutex;
    size_t m_stackBytes = 0;
};
