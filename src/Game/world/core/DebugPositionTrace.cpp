/*
 * Passes one frame buffer back and forth between the game step and a worker thread, with
 * m_frameReady telling whose turn it is. In recording, BeginStep locks the mutex,
 * RecordEntityPosition fills the buffer and EndStep marks it ready for the writer loop, which
 * encodes it to the file. In playback the reader loop fills the buffer first, BeginStep waits for
 * it, CheckEntityPosition walks through it and EndStep empties it. The mutex stays locked from
 * BeginStep to EndStep, so the two must be paired on one thread.
 */
#include "world/core/DebugPositionTrace.h"

#include "engine/DebugTrace.h"
#include "engine/LittleEndian.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/Mutex.h"
#include "engine/PathAliases.h"
#include "engine/Thread.h"

namespace
{
bool SameRecord(const DebugPositionRecord& a, const DebugPositionRecord& b)
{
    // Exactly equal as floats: a desync shows in the last bit first, while a
    // velocity of -0 is the same standstill as 0.
    return a.key == b.key && a.hitPoints == b.hitPoints && a.px == b.px && a.py == b.py && a.vx == b.vx &&
           a.vy == b.vy;
}
} // namespace

// All slots exist from the start, so both sides index them directly and m_debugPositionSize alone
// says how many are filled.
CDebugPositionTrace::CDebugPositionTrace() : m_records(kCapacity) {}

CDebugPositionTrace::~CDebugPositionTrace()
{
    Stop();
}

std::string CDebugPositionTrace::EncodeFrame(int32_t gameTime,
                                             const std::vector<DebugPositionRecord>& records)
{
    std::string out;
    PutLittleEndian(out, static_cast<uint32_t>(gameTime));
    PutLittleEndian(out, static_cast<uint32_t>(records.size()));
    for (const DebugPositionRecord& r : records)
    {
        // The field order must match the offsets in ReadFrame. A frame of 2 records takes 8 + 2 *
        // 24 = 56 bytes.
        PutLittleEndian(out, static_cast<uint32_t>(r.key));
        PutLittleEndian(out, FloatBits(r.px));
        PutLittleEndian(out, FloatBits(r.py));
        PutLittleEndian(out, FloatBits(r.vx));
        PutLittleEndian(out, FloatBits(r.vy));
        PutLittleEndian(out, static_cast<uint32_t>(r.hitPoints));
    }
    return out;
}

bool CDebugPositionTrace::StartDebugTrace(bool recording, const std::string& aliasedPath)
{
    FILE* file = CPathAliases::GetInstance().OpenFile(aliasedPath, recording ? "wb" : "rb");
    if (!file)
        return false;
    return StartDebugTrace(recording, file);
}

bool CDebugPositionTrace::StartDebugTrace(bool recording, FILE* file)
{
    // A running trace must end first, since its thread still uses the members replaced below.
    Stop();
    if (!file)
        return false;
    m_file = file;
    m_recording = recording;
    // The mutex and conditions must exist before the thread starts, because its loop locks and
    // waits at once.
    m_mutex = std::make_unique<CMutex>();
    m_debugCanReadCond = std::make_unique<CCondition>();
    m_debugCanWriteCond = std::make_unique<CCondition>();
    m_thread = std::make_unique<CThread>();
    const bool started = recording ? m_thread->Start("DEBUG", [this] { DebugTraceWriterLoop(); })
                                   : m_thread->Start("DEBUG", [this] { DebugTraceReaderLoop(); });
    if (!started)
    {
        // Without m_thread, Stop returns early, so the file has to be closed here.
        m_thread.reset();
        fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

void CDebugPositionTrace::Stop()
{
    if (!m_thread)
        return;
    // An open step still holds the mutex; unless it is released the thread could not finish and
    // Join would never return. A half-recorded step is thus written too, stamped with the previous
    // frame's time.
    if (m_holding)
        EndStep(m_frameTime);
    {
        // Set under the lock, so the thread cannot test m_stop, miss the broadcast and then sleep
        // for good.
        CMutexLock lock(*m_mutex);
        m_stop = true;
    }
    m_debugCanReadCond->Broadcast();
    m_debugCanWriteCond->Broadcast();
    // The file, conditions and mutex may go only after the thread has left its loop.
    m_thread->Join();
    m_thread.reset();
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
    m_debugCanReadCond.reset();
    m_debugCanWriteCond.reset();
    m_mutex.reset();
    m_debugPositionSize = 0;
    m_debugReadIndex = 0;
    // Playback can stop with a frame still unread; left set, this flag would make the next trace
    // take that stale frame for its own.
    m_frameReady = false;
    m_stop = false;
    m_threadEnded = false;
    m_overflowLogged = false;
    m_writeFailureLogged = false;
}

void CDebugPositionTrace::BeginStep()
{
    if (!m_thread || m_holding)
        return;
    DebugTrace(L"U - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"U - Mutex locked\n");
    DebugTrace(L"U - Checking m_debugPositionSize = %d\n", m_debugPositionSize);
    if (m_recording)
    {
        // The writer still has the last step's records.
        while (m_frameReady && !m_threadEnded)
            m_debugCanWriteCond->Wait(*m_mutex);
        m_debugPositionSize = 0;
    }
    else if (!m_frameReady && !m_threadEnded)
    {
        // The reader has not yet filled the buffer for this step.
        DebugTrace(L"U - Waiting on m_debugCanReadCond\n");
        // Waiting can also end because the file did. The size is then 0, so the step's checks
        // return false, and IsTraceEnded tells this from a real difference.
        while (!m_frameReady && !m_threadEnded)
            m_debugCanReadCond->Wait(*m_mutex);
        DebugTrace(L"U - Received signal on m_debugCanReadCond\n");
    }
    m_debugReadIndex = 0;
    // The mutex is left locked on purpose; EndStep unlocks it.
    m_holding = true;
}

void CDebugPositionTrace::EndStep(int32_t gameTime)
{
    if (!m_holding)
        return;
    m_holding = false;
    if (m_recording)
    {
        m_frameTime = gameTime;
        m_frameReady = true;
        DebugTrace(L"U - Unlocking mutex\n");
        m_mutex->Unlock();
        DebugTrace(L"U - Signalling m_debugCanReadCond\n");
        m_debugCanReadCond->Signal();
    }
    else
    {
        // Records the step did not check are dropped with their frame, so the next step begins at
        // the start of its own.
        m_debugReadIndex = 0;
        m_debugPositionSize = 0;
        m_frameReady = false;
        DebugTrace(L"U - Consumed data. m_debugPositionSize = %d\n", m_debugPositionSize);
        DebugTrace(L"U - Signalling m_debugCanWriteCond\n");
        m_debugCanWriteCond->Signal();
        DebugTrace(L"U - Unlocking mutex\n");
        m_mutex->Unlock();
    }
}

void CDebugPositionTrace::RecordEntityPosition(const DebugPositionRecord& record)
{
    if (!m_holding || !m_recording)
        return;
    if (m_debugPositionSize >= kCapacity)
    {
        if (!m_overflowLogged)
            CLog::GetInstance().Printf("The desync trace holds %d entities a step; the rest are not traced",
                                       kCapacity);
        m_overflowLogged = true;
        return;
    }
    m_records[static_cast<size_t>(m_debugPositionSize)] = record;
    ++m_debugPositionSize;
    ++m_debugReadIndex;
}

bool CDebugPositionTrace::CheckEntityPosition(const DebugPositionRecord& record)
{
    if (!m_holding || m_recording)
        return true;
    // The index advances on a mismatch too, so one differing entity does not shift the comparisons
    // after it. With 3 stored records a fourth check has index 3 and fails; with 4000 stored,
    // index 4000 passes.
    const int index = m_debugReadIndex++;
    // A full frame: the recording dropped whatever came after it.
    if (index >= kCapacity && m_debugPositionSize == kCapacity)
        return true;
    return index < m_debugPositionSize && SameRecord(m_records[static_cast<size_t>(index)], record);
}

bool CDebugPositionTrace::IsTraceEnded() const
{
    if (!m_thread)
        return true;
    // This thread already owns the mutex during a step, so the flags are read without locking it
    // again.
    if (m_holding)
        return m_threadEnded && !m_frameReady;
    CMutexLock lock(*m_mutex);
    return m_threadEnded && !m_frameReady;
}

int CDebugPositionTrace::DebugTraceWriterLoop()
{
    std::vector<DebugPositionRecord> frame;
    DebugTrace(L"D - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"D - Mutex locked\n");
    for (;;)
    {
        while (!m_frameReady && !m_stop)
            m_debugCanReadCond->Wait(*m_mutex);
        // A ready frame is written even when m_stop is set; the loop ends on its next pass.
        if (!m_frameReady)
            break; // stopped with nothing left to write
        frame.assign(m_records.begin(), m_records.begin() + m_debugPositionSize);
        const std::string bytes = EncodeFrame(m_frameTime, frame);
        // Flushed at once: a run that is killed leaves every finished step.
        const bool written = fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
        // After a failed write the loop carries on and still frees the buffer, so BeginStep is not
        // left waiting.
        if ((fflush(m_file) != 0 || !written) && !m_writeFailureLogged)
        {
            CLog::GetInstance().Printf("Cannot write a frame of the desync trace at %d", m_frameTime);
            m_writeFailureLogged = true;
        }
        m_debugPositionSize = 0;
        m_debugReadIndex = 0;
        m_frameReady = false;
        m_debugCanWriteCond->Signal();
    }
    m_threadEnded = true;
    m_mutex->Unlock();
    m_debugCanWriteCond->Broadcast();
    return 0;
}

bool CDebugPositionTrace::ReadFrame()
{
    unsigned char head[8];
    if (fread(head, 1, sizeof head, m_file) != sizeof head)
        return false;
    m_frameTime = static_cast<int32_t>(GetLittleEndian(head));
    const int32_t count = static_cast<int32_t>(GetLittleEndian(head + 4));
    // Checked before any slot is written, as the count comes from the file: 4001 is refused, and
    // so is 0xFFFFFFFF, which reads as -1.
    if (count < 0 || count > kCapacity)
    {
        CLog::GetInstance().Printf("The desync trace has a frame of %d entities at %d; it ends there", count,
                                   m_frameTime);
        return false;
    }
    unsigned char bytes[kRecordBytes];
    for (int i = 0; i < count; ++i)
    {
        // A frame cut short is given up whole: the size is set only after the last record, and the
        // caller resets it to 0.
        if (fread(bytes, 1, sizeof bytes, m_file) != sizeof bytes)
            return false;
        DebugPositionRecord& r = m_records[static_cast<size_t>(i)];
        r.key = static_cast<int32_t>(GetLittleEndian(bytes));
        r.px = FloatFromBits(GetLittleEndian(bytes + 4));
        r.py = FloatFromBits(GetLittleEndian(bytes + 8));
        r.vx = FloatFromBits(GetLittleEndian(bytes + 12));
        r.vy = FloatFromBits(GetLittleEndian(bytes + 16));
        r.hitPoints = static_cast<int32_t>(GetLittleEndian(bytes + 20));
    }
    m_debugPositionSize = count;
    return true;
}

int CDebugPositionTrace::DebugTraceReaderLoop()
{
    DebugTrace(L"D - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"D - Mutex locked\n");
    for (;;)
    {
        // m_frameReady starts false, so the first frame is loaded without waiting for a step.
        while (m_frameReady && !m_stop)
            m_debugCanWriteCond->Wait(*m_mutex);
        if (m_stop)
            break;
        // The file is read under the lock: the step waits for its frame anyway.
        if (!ReadFrame())
        {
            m_debugPositionSize = 0;
            break;
        }
        m_debugReadIndex = 0;
        m_frameReady = true;
        m_debugCanReadCond->Signal();
    }
    // Set before unlocking, so a step about to wait sees it and does not sleep on an ended thread.
    m_threadEnded = true;
    m_mutex->Unlock();
    m_debugCanReadCond->Broadcast();
    return 0;
}
