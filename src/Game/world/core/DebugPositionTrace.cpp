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
        PutLittleEndian(out, static_cast<uint32_t>(r.key));
        PutLittleEndian(out, FloatBits(r.px));
        PutLittleEndian(out, FloatBits(r.py));
        PutLittleEndian(out, FloatBits(r.vx));
        PutLittleEndian(out, FloatBits(r.vy));
        PutLittleEndian(out, static_cast<uint32_t>(r.hitPoints));
    }
    return out;
}

bool CDebugPositionTrace::StartRecording(const boost::filesystem::path& path)
{
    Stop();
    if (!m_outFile.Open(path))
        return false;
    m_recording = true;
    m_mutex = std::make_unique<CMutex>();
    m_canReadCond = std::make_unique<CCondition>();
    m_canWriteCond = std::make_unique<CCondition>();
    m_thread = std::make_unique<CThread>();
    if (!m_thread->Start("DEBUG", [this] { WriterLoop(); }))
    {
        m_thread.reset();
        m_outFile.Abandon();
        return false;
    }
    return true;
}

bool CDebugPositionTrace::StartPlayback(const std::string& aliasedPath)
{
    FILE* file = CPathAliases::GetInstance().OpenFile(aliasedPath, "rb");
    if (!file)
        return false;
    return StartPlayback(file);
}

bool CDebugPositionTrace::StartPlayback(FILE* file)
{
    Stop();
    if (!file)
        return false;
    m_inFile = file;
    m_recording = false;
    m_mutex = std::make_unique<CMutex>();
    m_canReadCond = std::make_unique<CCondition>();
    m_canWriteCond = std::make_unique<CCondition>();
    m_thread = std::make_unique<CThread>();
    if (!m_thread->Start("DEBUG", [this] { ReaderLoop(); }))
    {
        m_thread.reset();
        fclose(m_inFile);
        m_inFile = nullptr;
        return false;
    }
    return true;
}

void CDebugPositionTrace::Stop()
{
    if (!m_thread)
        return;
    if (m_holding)
        EndStep(m_frameTime);
    {
        CMutexLock lock(*m_mutex);
        m_stop = true;
    }
    m_canReadCond->Broadcast();
    m_canWriteCond->Broadcast();
    m_thread->Join();
    m_thread.reset();
    if (m_recording)
    {
        if (m_writeFailed)
            m_outFile.Abandon();
        else
            m_outFile.Commit();
    }
    if (m_inFile)
        fclose(m_inFile);
    m_inFile = nullptr;
    m_canReadCond.reset();
    m_canWriteCond.reset();
    m_mutex.reset();
    m_size = 0;
    m_cursor = 0;
    m_frameReady = false;
    m_stop = false;
    m_threadEnded = false;
    m_overflowLogged = false;
    m_writeFailed = false;
}

void CDebugPositionTrace::BeginStep()
{
    if (!m_thread || m_holding)
        return;
    DebugTrace(L"D - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"D - Mutex locked\n");
    if (m_recording)
    {
        // The writer still has the last step's records.
        while (m_frameReady && !m_threadEnded)
            m_canWriteCond->Wait(*m_mutex);
        m_size = 0;
    }
    else
    {
        // The reader has not yet filled the buffer for this step.
        while (!m_frameReady && !m_threadEnded)
            m_canReadCond->Wait(*m_mutex);
    }
    m_cursor = 0;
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
        m_mutex->Unlock();
        m_canReadCond->Signal();
    }
    else
    {
        m_cursor = 0;
        m_size = 0;
        m_frameReady = false;
        m_mutex->Unlock();
        m_canWriteCond->Signal();
    }
}

void CDebugPositionTrace::RecordEntityPosition(const DebugPositionRecord& record)
{
    if (!m_holding || !m_recording)
        return;
    if (m_size >= kCapacity)
    {
        if (!m_overflowLogged)
            CLog::GetInstance().Printf("The desync trace holds %d entities a step; the rest are not traced",
                                       kCapacity);
        m_overflowLogged = true;
        return;
    }
    m_records[static_cast<size_t>(m_size)] = record;
    ++m_size;
    ++m_cursor;
}

bool CDebugPositionTrace::CheckEntityPosition(const DebugPositionRecord& record)
{
    if (!m_holding || m_recording)
        return true;
    const int index = m_cursor++;
    // A full frame: the recording dropped whatever came after it.
    if (index >= kCapacity && m_size == kCapacity)
        return true;
    return index < m_size && SameRecord(m_records[static_cast<size_t>(index)], record);
}

bool CDebugPositionTrace::IsTraceEnded() const
{
    if (!m_thread)
        return true;
    if (m_holding)
        return m_threadEnded && !m_frameReady;
    CMutexLock lock(*m_mutex);
    return m_threadEnded && !m_frameReady;
}

void CDebugPositionTrace::WriterLoop()
{
    std::vector<DebugPositionRecord> frame;
    DebugTrace(L"D - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"D - Mutex locked\n");
    for (;;)
    {
        while (!m_frameReady && !m_stop)
            m_canReadCond->Wait(*m_mutex);
        if (!m_frameReady)
            break; // stopped with nothing left to write
        frame.assign(m_records.begin(), m_records.begin() + m_size);
        const std::string bytes = EncodeFrame(m_frameTime, frame);
        FILE* file = m_outFile.GetFile();
        if (!m_writeFailed &&
            (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0))
        {
            CLog::GetInstance().Printf("Cannot write the desync trace; it is dropped");
            m_writeFailed = true;
        }
        m_size = 0;
        m_cursor = 0;
        m_frameReady = false;
        m_canWriteCond->Signal();
    }
    m_threadEnded = true;
    m_mutex->Unlock();
    m_canWriteCond->Broadcast();
}

bool CDebugPositionTrace::ReadFrame()
{
    unsigned char head[8];
    if (fread(head, 1, sizeof head, m_inFile) != sizeof head)
        return false;
    m_frameTime = static_cast<int32_t>(GetLittleEndian(head));
    const int32_t count = static_cast<int32_t>(GetLittleEndian(head + 4));
    if (count < 0 || count > kCapacity)
    {
        CLog::GetInstance().Printf("The desync trace has a frame of %d entities at %d; it ends there", count,
                                   m_frameTime);
        return false;
    }
    unsigned char bytes[kRecordBytes];
    for (int i = 0; i < count; ++i)
    {
        if (fread(bytes, 1, sizeof bytes, m_inFile) != sizeof bytes)
            return false;
        DebugPositionRecord& r = m_records[static_cast<size_t>(i)];
        r.key = static_cast<int32_t>(GetLittleEndian(bytes));
        r.px = FloatFromBits(GetLittleEndian(bytes + 4));
        r.py = FloatFromBits(GetLittleEndian(bytes + 8));
        r.vx = FloatFromBits(GetLittleEndian(bytes + 12));
        r.vy = FloatFromBits(GetLittleEndian(bytes + 16));
        r.hitPoints = static_cast<int32_t>(GetLittleEndian(bytes + 20));
    }
    m_size = count;
    return true;
}

void CDebugPositionTrace::ReaderLoop()
{
    DebugTrace(L"D - Locking mutex\n");
    m_mutex->Lock();
    DebugTrace(L"D - Mutex locked\n");
    for (;;)
    {
        while (m_frameReady && !m_stop)
            m_canWriteCond->Wait(*m_mutex);
        if (m_stop)
            break;
        // The file is read under the lock: the step waits for its frame anyway.
        if (!ReadFrame())
        {
            m_size = 0;
            break;
        }
        m_cursor = 0;
        m_frameReady = true;
        m_canReadCond->Signal();
    }
    m_threadEnded = true;
    m_mutex->Unlock();
    m_canReadCond->Broadcast();
}
