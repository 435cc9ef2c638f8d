#include "world/replay/ReplayWriter.h"

#include "engine/LittleEndian.h"
#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"

CReplayWriter::~CReplayWriter()
{
    if (m_open)
        Close();
}

bool CReplayWriter::Open(const boost::filesystem::path& path, const CParamMap& params,
                         const CRandomGenerator& seed)
{
    if (m_open)
        Close();
    m_failed = false;
    if (!m_file.Open(path))
        return false;
    // The seed record ends with the header's own 0x0A.
    if (!params.Save(m_file.GetFile()) || !seed.WriteSeed(m_file.GetFile()))
    {
        CLog::GetInstance().Printf("Cannot write the replay header to %s", path.string().c_str());
        m_file.Abandon();
        return false;
    }
    m_open = true;
    return true;
}

std::string CReplayWriter::EncodeFrame(uint32_t time, uint32_t checkWord,
                                       const std::deque<InputRecord>& records)
{
    std::string out;
    PutLittleEndian(out, time, 4);
    PutLittleEndian(out, checkWord, 4);
    PutLittleEndian(out, static_cast<uint32_t>(records.size()), 2);
    for (const InputRecord& r : records)
    {
        out.push_back(static_cast<char>(r.kind));
        switch (r.kind)
        {
        case IK_MOUSE_BUTTON:
            PutLittleEndian(out, static_cast<uint32_t>(r.code), 4);
            PutLittleEndian(out, r.pressed, 1);
            PutLittleEndian(out, static_cast<uint16_t>(r.x), 2);
            PutLittleEndian(out, static_cast<uint16_t>(r.y), 2);
            break;
        case IK_MOUSE_MOVE:
        case IK_MOUSE_WHEEL:
            PutLittleEndian(out, static_cast<uint16_t>(r.x), 2);
            PutLittleEndian(out, static_cast<uint16_t>(r.y), 2);
            break;
        case IK_KEY:
            PutLittleEndian(out, static_cast<uint32_t>(r.code), 4);
            PutLittleEndian(out, r.modifiers, 2);
            PutLittleEndian(out, r.pressed, 1);
            break;
        default:
            break;
        }
    }
    out.push_back('\n');
    return out;
}

void CReplayWriter::WriteFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records)
{
    if (!m_open)
        return;
    // A step queues far fewer than 65,536 records; more would not fit the count.
    if (records.size() > 0xFFFF)
    {
        if (!m_failed)
            CLog::GetInstance().Printf("Replay frame at %u has %zu input records; recording stops", time,
                                       records.size());
        m_failed = true;
        return;
    }
    const std::string bytes = EncodeFrame(time, checkWord, records);
    FILE* file = m_file.GetFile();
    if (fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || fflush(file) != 0)
    {
        if (!m_failed)
            CLog::GetInstance().Printf("Cannot write the replay frame at %u", time);
        m_failed = true;
    }
}

bool CReplayWriter::Close()
{
    if (!m_open)
        return false;
    m_open = false;
    if (m_failed)
    {
        m_file.Abandon();
        return false;
    }
    return m_file.Commit();
}
