#include "world/core/WorkerPool.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Mutex.h"
#include "engine/Thread.h"
#include "world/core/Entity.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{
// How long the main thread polls for the workers' last chunks before it
// sleeps on the done condition.
constexpr std::chrono::microseconds kSpinTime(20);
// How long a worker polls for the next pass before it sleeps. A step runs
// its passes with serial stretches of up to about half a millisecond
// between them, and a sleeping worker costs each pass dearly: on the
// machines we measured, waking three threads took 50 to 600 us, with the
// main thread held in the broadcast for most of it. After kSpinTime a
// polling worker yields between polls, so under load it gives its core to
// whatever else is ready to run.
constexpr std::chrono::microseconds kWorkerSpinTime(1000);

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls done() for spinTime, yielding between polls after kSpinTime; true
// as soon as it holds.
template <class Done> bool SpinUntil(Done done, std::chrono::microseconds spinTime = kSpinTime)
{
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + spinTime;
    const auto yieldFrom = start + kSpinTime;
    for (;;)
    {
        for (int i = 0; i < 64; ++i)
        {
            if (done())
                return true;
            CpuRelax();
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until)
            return done();
        if (now >= yieldFrom)
            std::this_thread::yield();
    }
}

constexpr uint64_t CursorOf(uint32_t generation, size_t index)
{
    return (static_cast<uint64_t>(generation) << 32) | static_cast<uint64_t>(index);
}

// Set by NoteUpdatedAhead during one entity's ThreadedUpdate, on the thread
// running it: entities cannot tell the pool their index.
thread_local bool t_updatedAhead = false;
} // namespace

void CWorkerPool::NoteUpdatedAhead()
{
    t_updatedAhead = true;
}

CWorkerPool::CWorkerPool(const std::vector<CEntity*>& entities) : m_entities(entities) {}

CWorkerPool::~CWorkerPool()
{
    StopAll();
}

void CWorkerPool::StopAll()
{
    for (WorkerRecord& record : m_workers)
        StopWorker(record);
    m_workCondition.reset();
    m_doneCondition.reset();
    m_mutex.reset();
}

void CWorkerPool::SetupWorkerPool(int threadCount)
{
    const int wanted = ClampInt(threadCount, 1, kMaxThreads) - 1;
    if (wanted == 0)
    {
        StopAll();
        m_workerCount = 0;
        return;
    }
    if (!m_mutex)
        m_mutex = std::make_unique<CMutex>();
    if (!m_workCondition)
        m_workCondition = std::make_unique<CCondition>();
    if (!m_doneCondition)
        m_doneCondition = std::make_unique<CCondition>();
    if (!m_mutex->IsValid() || !m_workCondition->IsValid() || !m_doneCondition->IsValid())
    {
        // Without working locks the passes run on the main thread alone.
        CLog::GetInstance().Write(
            "SetupWorkerPool: no mutex or condition; entity updates stay on the main thread");
        SetupWorkerPool(1);
        return;
    }

    // Records are started in order and only a contiguous run of started
    // threads is counted: a thread that failed to start is never given a
    // thread index and never waited for.
    int started = 0;
    for (int i = 0; i < kMaxWorkers; ++i)
    {
        WorkerRecord& record = m_workers[i];
        if (i < wanted && started == i)
        {
            if (!record.thread)
            {
                record.index = i + 1;
                record.stop = false;
                // Jobs from now on are new to it, even one published before
                // the thread gets going.
                const uint32_t seen = m_generation.load();
                auto thread = std::make_unique<CThread>();
                if (thread->Start(
                        "WORKER", [this, &record, seen]() { WorkerLoop(record, seen); }, m_stackBytes))
                    record.thread = std::move(thread);
            }
            if (record.thread)
                ++started;
        }
        else
        {
            StopWorker(record);
        }
    }
    if (started < wanted)
        CLog::GetInstance().Printf("SetupWorkerPool: %d of %d worker threads started", started, wanted);
    m_workerCount = started;
}

void CWorkerPool::StopWorker(WorkerRecord& record)
{
    if (!record.thread)
        return;
    {
        CMutexLock lock(*m_mutex);
        record.stop = true;
    }
    m_workCondition->Broadcast();
    record.thread->Join();
    record.thread.reset();
    record.stop = false;
}

bool CWorkerPool::WaitForJob(WorkerRecord& record, uint32_t seen, Job& job)
{
    SpinUntil([&] { return record.stop.load() || m_generation.load(std::memory_order_acquire) != seen; },
              kWorkerSpinTime);
    CMutexLock lock(*m_mutex);
    while (m_job.generation == seen && !record.stop)
    {
        ++m_sleepers;
        m_workCondition->Wait(*m_mutex);
        --m_sleepers;
    }
    if (record.stop)
        return false;
    job = m_job;
    return true;
}

void CWorkerPool::WorkerLoop(WorkerRecord& record, uint32_t seen)
{
    Job job;
    while (WaitForJob(record, seen, job))
    {
        seen = job.generation;
        WorkOn(job, record.index);
    }
}

size_t CWorkerPool::RangeBegin(const Job& job, int range)
{
    if (range >= job.ranges)
        return job.count;
    return job.count * static_cast<size_t>(range) / static_cast<size_t>(job.ranges) / job.chunk * job.chunk;
}

void CWorkerPool::WorkOn(const Job& job, int threadIndex)
{
    // Reported once at the end: the job cannot end, and no later one begin,
    // while a thread holds items it has not reported.
    size_t worked = 0;
    for (int k = 0; k < job.ranges; ++k)
    {
        const int range = (threadIndex + k) % job.ranges;
        const size_t rangeEnd = RangeBegin(job, range + 1);
        std::atomic<uint64_t>& next = m_cursors[range].next;
        uint64_t cursor = next.load(std::memory_order_acquire);
        for (;;)
        {
            if (static_cast<uint32_t>(cursor >> 32) != job.generation)
                break;
            const size_t begin = static_cast<size_t>(cursor & 0xffffffffu);
            if (begin >= rangeEnd)
                break;
            const size_t end = std::min(rangeEnd, begin + job.chunk);
            if (!next.compare_exchange_weak(cursor, CursorOf(job.generation, end), std::memory_order_acq_rel))
                continue;
            job.function(job.context, begin, end, threadIndex);
            worked += end - begin;
            cursor = next.load(std::memory_order_acquire);
        }
    }
    if (worked == 0)
        return;
    const size_t done = m_completed.fetch_add(worked, std::memory_order_acq_rel) + worked;
    if (done == job.count && threadIndex != 0)
    {
        // Under the mutex, so the main thread cannot miss it between its
        // check and its wait.
        CMutexLock lock(*m_mutex);
        m_doneCondition->Signal();
    }
}

void CWorkerPool::RunChunks(size_t count, size_t chunk, ChunkFunction function, void* context,
                            bool worthSharing)
{
    chunk = std::max<size_t>(chunk, 1);
    if (count == 0)
        return;
    // Too small a pass to share, or no one to share it with.
    if (m_workerCount == 0 || count < 2 * chunk || !worthSharing)
    {
        function(context, 0, count, 0);
        return;
    }
    Job job;
    bool anyAsleep = false;
    {
        CMutexLock lock(*m_mutex);
        job.function = function;
        job.context = context;
        job.count = count;
        job.chunk = chunk;
        job.ranges = m_workerCount + 1;
        job.generation = m_job.generation + 1;
        m_job = job;
        m_completed.store(0, std::memory_order_relaxed);
        for (int range = 0; range < job.ranges; ++range)
            m_cursors[range].next.store(CursorOf(job.generation, RangeBegin(job, range)),
                                        std::memory_order_release);
        m_generation.store(job.generation, std::memory_order_release);
        // A worker counts itself asleep under this mutex before it checks
        // for a job, so one that is not counted here sees this job itself.
        anyAsleep = m_sleepers > 0;
    }
    if (anyAsleep)
        m_workCondition->Broadcast();
    WorkOn(job, 0);
    // Workers still busy with their last chunk: poll, then sleep.
    const auto finished = [&] { return m_completed.load(std::memory_order_acquire) == count; };
    if (SpinUntil(finished))
        return;
    CMutexLock lock(*m_mutex);
    while (!finished())
        m_doneCondition->Wait(*m_mutex);
}

void CWorkerPool::RunThreadedUpdates(int dt)
{
    m_updatedAhead.assign(m_entities.size(), 0);
    auto update = [this, dt](size_t begin, size_t end, int threadIndex)
    {
        for (size_t i = begin; i < end; ++i)
        {
            if (i + kFetchAhead < end)
                FetchEntity(m_entities[i + kFetchAhead]);
            t_updatedAhead = false;
            m_entities[i]->ThreadedUpdate(dt, threadIndex);
            if (t_updatedAhead)
                m_updatedAhead[i] = 1;
        }
        t_updatedAhead = false;
    };
    // A pass of no time stays here, as it always has: nothing in it is worth
    // a thread.
    if (dt <= 0)
    {
        update(0, m_entities.size(), 0);
        return;
    }
    ForEachChunk(m_entities.size(), kEntityChunk, update);
}
