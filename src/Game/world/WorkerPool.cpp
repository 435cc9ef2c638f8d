/*
 * Splits one pass over the entity list between the calling thread and threads that sleep between
 * passes. Run writes dt into each counted record's frame under the mutex and broadcasts;
 * WorkerLoop wakes, runs its stripe outside the lock, adds itself to m_doneCount and clears its
 * frame, and the last to finish signals Run. Setup starts and stops the threads and must not
 * overlap a Run, because both change the worker and done counts.
 */
#include "world/WorkerPool.h"

#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Mutex.h"
#include "engine/Thread.h"
#include "world/Entity.h"

CWorkerPool::CWorkerPool(const std::vector<CEntity*>& entities) : m_entities(entities) {}

CWorkerPool::~CWorkerPool()
{
    StopAll();
}

void CWorkerPool::StopAll()
{
    for (WorkerRecord& record : m_workers)
        StopWorker(record);
    // The conditions and the mutex go only after every thread is joined, as a sleeping worker
    // still uses them.
    m_workCondition.reset();
    m_doneCondition.reset();
    m_mutex.reset();
}

void CWorkerPool::Setup(int threadCount)
{
    const int wanted = ClampInt(threadCount, 1, kMaxThreads) - 1;
    if (wanted == 0)
    {
        StopAll();
        m_workerCount = 0;
        m_doneCount = 0;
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
        // Without working locks the pass runs on the main thread alone.
        CLog::GetInstance().Write(
            "SetupWorkerPool: no mutex or condition; entity updates stay on the main thread");
        // Ends after one level: 1 clamps to no workers, so the branch above drops the unusable
        // locks and a later Setup makes new ones.
        Setup(1);
        return;
    }

    // Records are started in order and only a contiguous run of started
    // threads is counted: a thread that failed to start is never given a
    // stripe and never waited for.
    int started = 0;
    for (int i = 0; i < kMaxWorkers; ++i)
    {
        WorkerRecord& record = m_workers[i];
        if (i < wanted && started == i)
        {
            if (!record.thread)
            {
                record.index = i + 1;
                {
                    CMutexLock lock(*m_mutex);
                    record.frame = 0;
                    record.stop = false;
                }
                // The thread keeps a reference to its record, which stays valid because m_workers
                // is a fixed array.
                auto thread = std::make_unique<CThread>();
                if (thread->Start(
                        "WORKER", [this, &record]() { WorkerLoop(record); }, m_stackBytes))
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
    // Needs no lock: workers read the count only after a later Run has set their frame under the
    // mutex.
    m_workerCount = started;
    m_doneCount = 0;
}

void CWorkerPool::StopWorker(WorkerRecord& record)
{
    if (!record.thread)
        return;
    {
        CMutexLock lock(*m_mutex);
        record.stop = true;
    }
    // All workers share this condition, so all are woken; those without stop or frame set go back
    // to waiting.
    m_workCondition->Broadcast();
    record.thread->Join();
    record.thread.reset();
    // Clears the record so that Setup can start a new thread on it.
    CMutexLock lock(*m_mutex);
    record.stop = false;
    record.frame = 0;
}

void CWorkerPool::WorkerLoop(WorkerRecord& record)
{
    for (;;)
    {
        int dt = 0;
        int stripeCount = 0;
        {
            CMutexLock lock(*m_mutex);
            while (record.frame == 0 && !record.stop)
                m_workCondition->Wait(*m_mutex);
            if (record.stop)
                return;
            dt = record.frame;
            stripeCount = m_workerCount + 1;
        }
        RunStripe(dt, record.index, stripeCount);
        // The count and the frame change under one lock, so Run cannot start another pass in
        // between and have its new frame wiped.
        CMutexLock lock(*m_mutex);
        ++m_doneCount;
        record.frame = 0;
        if (m_doneCount >= m_workerCount)
            m_doneCondition->Signal();
    }
}

void CWorkerPool::RunStripe(int dt, int stripe, int stripeCount)
{
    const size_t count = m_entities.size();
    // With 10 entities and 3 stripes, stripe 1 updates entities 1, 4 and 7.
    for (size_t i = static_cast<size_t>(stripe); i < count; i += static_cast<size_t>(stripeCount))
        m_entities[i]->ThreadedUpdate(dt, stripe);
}

void CWorkerPool::Run(int dt)
{
    // A frame value of 0 means "no work" to a worker: a pass of no time would
    // wait forever for workers that never started it, so it runs here alone.
    if (m_workerCount == 0 || dt <= 0)
    {
        RunStripe(dt, 0, 1);
        return;
    }
    {
        CMutexLock lock(*m_mutex);
        m_doneCount = 0;
        for (int i = 0; i < m_workerCount; ++i)
            m_workers[i].frame = dt;
    }
    m_workCondition->Broadcast();
    RunStripe(dt, 0, m_workerCount + 1);
    CMutexLock lock(*m_mutex);
    // Workers that finished before this point are already counted, so their signal cannot be
    // missed.
    while (m_doneCount < m_workerCount)
        m_doneCondition->Wait(*m_mutex);
}
