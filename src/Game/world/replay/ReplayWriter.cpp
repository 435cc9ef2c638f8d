/*
 * Serialises a recording: the header once, when a stream is attached, then one frame for each
 * WriteFrame call. EncodeFrame builds a frame in memory without touching the file, and WriteFrame
 * puts it out in one piece and flushes it. Open only creates the file and hands it to Attach, so
 * both share the header code. The field order and widths must stay in step with
 * CReplayReader::ReadFrame.
 */
#include "world/replay/ReplayWriter.h"

#include "engine/LittleEndian.h"
#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"

namespace
{
// The frame's count field is 16 bits wide.
constexpr size_t kMaxFrameRecords = 0xFFFF;
} // namespace

CReplayWriter::~CReplayWriter()
{
    Close();
}

bool CReplayWriter::Open(const std::string& aliasedPath, const CParamMap& params,
                         const CRandomGenerator& seed)
{
    Close();
    FILE* file = CPathAliases::GetInstance().OpenFile(aliasedPath, "wb");
    if (!file)
    {
        CLog::GetInstance().Printf("Cannot create the replay %s", aliasedPath.c_str());
        return false;
    }
    return Attach(file, params, seed);
}

bool CReplayWriter::Attach(FILE* file, const CParamMap& params, const CRandomGenerator& seed)
{
    Close();
    m_file = file;
    // Each file starts with a clear flag, so its first write failure is logged again.
    m_writeFailed = false;
    // The seed record ends with the header's own 0x0A.
    if (!params.Save(m_file) || !seed.WriteSeed(m_file) || fflush(m_file) != 0)
    {
        // Frames after a broken header could never be played back.
        CLog::GetInstance().Printf("Cannot write the replay header; the game is not recorded");
        Close();
        return false;
    }
    return true;
}

std::string CReplayWriter::EncodeFrame(uint32_t time, uint32_t checkWord,
                                       const std::deque<InputRecord>& records)
{
    // An empty string can stand for failure because even a frame without records takes 11 bytes: 4
    // + 4 + 2 + 1.
    if (records.size() > kMaxFrameRecords)
        return std::string();
    std::string out;
    PutLittleEndian(out, time, 4);
    PutLittleEndian(out, checkWord, 4);
    PutLittleEndian(out, static_cast<uint32_t>(records.size()), 2);
    for (const InputRecord& r : records)
    {
        // The kind is cut to one byte and sets the payload's length. A frame with a single key
        // record takes 10 + 1 + 7 + 1 = 19 bytes.
        out.push_back(static_cast<char>(r.kind));
        switch (r.kind)
        {
        case IK_MOUSE_BUTTON:
            PutLittleEndian(out, static_cast<uint32_t>(r.code), 4);
            PutLittleEndian(out, r.pressed, 1);
            // Going through uint16_t keeps just the 16 stored bits: -1 is written as FF FF.
            PutLittleEndian(out, static_cast<uint16_t>(r.x), 2);
            PutLittleEndian(out, static_cast<uint16_t>(r.y), 2);
            break;
        case IK_MOUSE_MOVE:
            PutLittleEndian(out, static_cast<uint16_t>(r.x), 2);
            PutLittleEndian(out, static_cast<uint16_t>(r.y), 2);
            break;
        case IK_KEY:
            PutLittleEndian(out, static_cast<uint32_t>(r.code), 4);
            PutLittleEndian(out, r.modifiers, 2);
            PutLittleEndian(out, r.pressed, 1);
            break;
        default: // the wheel, and nothing else is queued
            break;
        }
    }
    out.push_back('\n');
    return out;
}

void CReplayWriter::WriteFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records)
{
    if (!m_file)
        return;
    const std::string bytes = EncodeFrame(time, checkWord, records);
    if (bytes.empty())
    {
        // Cutting the frame would replay other input, so the recording ends
        // here and keeps the steps before it.
        CLog::GetInstance().Printf("Replay frame at %u has %zu input records; recording stops", time,
                                   records.size());
        Close();
        return;
    }
    if (fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size() || fflush(m_file) != 0)
    {
        // Only the first failure is logged; later frames are still attempted.
        if (!m_writeFailed)
            CLog::GetInstance().Printf("Cannot write the replay frame at %u", time);
        m_writeFailed = true;
    }
}

void CReplayWriter::Close()
{
    if (m_file)
        fclose(m_file);
    // Cleared so that a second Close, such as the destructor's, does not close the stream twice.
    m_file = nullptr;
}
