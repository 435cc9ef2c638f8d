#pragma once

#include "engine/Prefetch.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CCondition;
class CEntity;
class CMutex;
class CThread;

// The "WORKER" threads of the world's parallel passes: the entities'
// ThreadedUpdate, the wall moves planned ahead of the serial move pass and
// the spatial grid's refill. A pass is a run of items cut into one range of
// consecutive items per thread, and each range into chunks. Every thread
// takes the chunks of its own range first, in order, and then helps with
// what is left of the others', so a worker the system wakes late costs the
// pass nothing but its share. Passes over the same list hand each thread the
// same range every time: an entity's memory stays in the cache of the core
// that worked on it last, instead of moving between cores with every pass.
// Each call is told its thread index (0 for the main thread, 1 to 3 for the
// workers); which chunk lands on which thread changes from run to run, so a
// pass must give the same results whoever runs an item.
//
// A pass of fewer than GetMinimumShared items (or two chunks) runs on the
// main thread alone. Each shared pass pays for waking the workers and for
// waiting on the slowest; a pass of a thousand aliens holds about 80 us of
// work in all, so at a thousand aliens four threads stepped slower than one.
//
// Owned by the world (CGameWorld::GetWorkers); it reads the world's main
// entity list and never changes it.
//
// Threads: SetupWorkerPool, RunThreadedUpdates, ForEachChunk and the
// destructor are called from the main thread. One mutex guards the job and
// the stop flags; the work condition wakes the workers, the done condition
// the main thread. Workers poll for up to a millisecond before they sleep, so
// the passes of one step find them awake, and the main thread wakes them only
// when one sleeps. A thread
// claims chunks on its range's own cache line and reports the items it
// worked once, when it runs out of chunks, so threads seldom write a line
// another one reads. While a pass runs the main thread only works on it and
// waits, so the entity list, the grid and the handle table hold still: a
// ThreadedUpdate may read the world, query the grid with its thread index and
// change its own entity, nothing more.
// A pass over entities that other cores wrote last would wait for each
// one's memory, line by line: it fetches the entity kFetchAhead places ahead
// while the current one works.
constexpr size_t kFetchAhead = 3;
// Asks for the first bytes of the entity (by default enough to cover a
// creature's whole state) for writing: a pass that changes its entities
// takes their lines exclusive, rather than shared and then again.
inline void FetchEntity(const CEntity* entity, size_t bytes = 640)
{
    const char* first = reinterpret_cast<const char*>(entity);
    for (size_t offset = 0; offset < bytes; offset += 64)
        PrefetchToWrite(first + offset);
}
// The same for a pass that only reads its entities: their lines stay shared
// with the cores that work on them next.
inline void FetchEntityToRead(const CEntity* entity, size_t bytes)
{
    const char* first = reinterpret_cast<const char*>(entity);
    for (size_t offset = 0; offset < bytes; offset += 64)
        PrefetchToRead(first + offset);
}
// For a pass that visits only some of a list, in order: the indices it will
// visit, and which one to fetch while it works on index i, kFetchAhead
// visits on however many indices lie between.
class CFetchAlong
{
public:
    std::vector<size_t>& Start()
    {
        m_indices.clear();
        m_next = 0;
        return m_indices;
    }
    // The listed index to fetch at i (i ascending from call to call);
    // false near the list's end.
    bool Ahead(size_t i, size_t& ahead)
    {
        while (m_next < m_indices.size() && m_indices[m_next] <= i)
            ++m_next;
        if (m_next + kFetchAhead - 1 >= m_indices.size())
            return false;
        ahead = m_indices[m_next + kFetchAhead - 1];
        return true;
    }

private:
    std::vector<size_t> m_indices;
    size_t m_next = 0; // the first listed index past the last i asked about
};

class CWorkerPool
{
public:
    static constexpr int kMaxThreads = 4;
    static constexpr int kMaxWorkers = kMaxThreads - 1;
    // Entities per chunk of the ThreadedUpdate pass.
    static constexpr size_t kEntityChunk = 64;
    // The shortest pass worth sharing, in items.
    static constexpr size_t kMinSharedItems = 1500;

    // entities: the world's main list, which must outlive the pool. No thread
    // starts before SetupWorkerPool.
    explicit CWorkerPool(const std::vector<CEntity*>& entities);
    // Stops and joins every worker.
    ~CWorkerPool();
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // threadCount clamped to 1..4; grows or shrinks the pool, keeping threads
    // that stay. A thread that fails to start is never counted or waited for
    // (logged); without a working mutex or condition the passes stay on the
    // main thread (logged).
    void SetupWorkerPool(int threadCount);
    // Calls every main-list entity's ThreadedUpdate once, in chunks of
    // kEntityChunk. Returns when all are done. A dt that is not positive runs
    // on the main thread alone.
    void RunThreadedUpdates(int dt);
    // Called by a ThreadedUpdate (on the thread that runs it) that has made
    // the whole of its entity's Update for the step already: the serial pass
    // may then pass the entity over while the spatial grid has not changed
    // since this pass. Only for an update that reads nothing but its own
    // entity and the grid, writes nothing but its own entity's private state
    // (nothing another entity's update reads), draws no random number and
    // notifies no one; an Update that still comes must take back what was
    // made ahead and make the update afresh.
    static void NoteUpdatedAhead();
    // After RunThreadedUpdates, for each main-list index: 1 when its entity's ThreadedUpdate
    // noted its Update made ahead.
    const std::vector<unsigned char>& GetUpdatedAhead() const { return m_updatedAhead; }
    // Calls work(begin, end, threadIndex) over [0, count) in chunks of chunk
    // items (at least 1), each item exactly once, and returns when all are
    // done. Every chunk starts on a multiple of chunk. work must be safe to
    // run on several threads at once.
    template <class Work> void ForEachChunk(size_t count, size_t chunk, Work& work)
    {
        RunChunks(count, chunk, &CallWork<Work>, &work, count >= m_minShared);
    }
    // The same for a few large items (bands of the grid, say) whose caller
    // has judged the pass worth sharing: shared from two chunks up.
    template <class Work> void ForEachChunkShared(size_t count, size_t chunk, Work& work)
    {
        RunChunks(count, chunk, &CallWork<Work>, &work, true);
    }
    // Passes of fewer items stay on the main thread; tests lower it to share
    // even short passes.
    void SetMinimumShared(size_t items) { m_minShared = items; }
    size_t GetMinimumShared() const { return m_minShared; }
    // Worker threads actually running (the thread count minus one).
    int GetWorkerCount() const { return m_workerCount; }
    // Stack size of threads started later; tests set an impossible one to see
    // threads fail to start. 0 is the platform's default.
    void SetStackBytes(size_t bytes) { m_stackBytes = bytes; }

private:
    using ChunkFunction = void (*)(void* context, size_t begin, size_t end, int threadIndex);
    template <class Work> static void CallWork(void* context, size_t begin, size_t end, int threadIndex)
    {
        (*static_cast<Work*>(context))(begin, end, threadIndex);
    }

    struct WorkerRecord
    {
        std::unique_ptr<CThread> thread;
        int index = 0; // 1 to 3
        std::atomic<bool> stop{false};
    };
    // The pass being run, as a worker copies it under the mutex.
    struct Job
    {
        ChunkFunction function = nullptr;
        void* context = nullptr;
        size_t count = 0;
        size_t chunk = 1;
        // One range per thread that takes part (the main thread's is 0).
        int ranges = 1;
        uint32_t generation = 0;
    };
    // A range's next chunk, on its own cache line: the job's generation in
    // the high half, the next item to take in the low half, so a worker that
    // wakes after its job ended can take nothing from the next one.
    struct alignas(64) RangeCursor
    {
        std::atomic<uint64_t> next{0};
    };

    void RunChunks(size_t count, size_t chunk, ChunkFunction function, void* context, bool worthSharing);
    // Takes and runs chunks of the job, its own range's first, until none is
    // left for its generation.
    void WorkOn(const Job& job, int threadIndex);
    // The first item of range r (r == job.ranges: the end), on a chunk
    // boundary.
    static size_t RangeBegin(const Job& job, int range);
    // seen: the generation of the last job before the thread started.
    void WorkerLoop(WorkerRecord& record, uint32_t seen);
    // Waits for a generation past seen, or a stop; false on a stop.
    bool WaitForJob(WorkerRecord& record, uint32_t seen, Job& job);
    void StopWorker(WorkerRecord& record);
    void StopAll();

    const std::vector<CEntity*>& m_entities;
    int m_workerCount = 0;
    WorkerRecord m_workers[kMaxWorkers];
    std::unique_ptr<CCondition> m_workCondition;
    std::unique_ptr<CCondition> m_doneCondition;
    std::unique_ptr<CMutex> m_mutex;
    size_t m_stackBytes = 0;
    size_t m_minShared = kMinSharedItems;

    Job m_job;                             // under the mutex
    int m_sleepers = 0;                    // workers waiting on the work condition; under the mutex
    std::atomic<uint32_t> m_generation{0}; // of the latest job
    RangeCursor m_cursors[kMaxThreads];
    std::vector<unsigned char> m_updatedAhead; // sized by RunThreadedUpdates, one per entity
    alignas(64) std::atomic<size_t> m_completed{0};
};
