/*
 * Turns a replay stream back into launch parameters, a seeded generator and input records for each
 * step. Open or Attach supplies the stream, ReadHeader has to consume the header before the first
 * ReadFrame, and each ReadFrame then continues where the last one stopped, as the file position is
 * the only reading state. Nothing searches for the next frame after a bad one, so the caller must
 * stop at the first result other than RRR_FRAME.
 */
#include "world/replay/ReplayReader.h"

#include "engine/LittleEndian.h"
#include "engine/Log.h"
#include "engine/ParamMap.h"
#include "engine/PathAliases.h"
#include "engine/RandomGenerator.h"

namespace
{
// The script parameters a level is launched with; a replay's header carries
// them, so they decide which Lua runs on playback.
const char* const kScriptParams[] = {"LevelFile", "DifficultyScript"};
} // namespace

CReplayReader::~CReplayReader()
{
    Close();
}

bool CReplayReader::Open(const std::string& aliasedPath)
{
    Close();
    m_file = CPathAliases::GetInstance().OpenFile(aliasedPath, "rb");
    if (!m_file)
        CLog::GetInstance().Printf("Cannot open the replay %s", aliasedPath.c_str());
    return m_file != nullptr;
}

void CReplayReader::Attach(FILE* file)
{
    // The reader owns at most one stream, so the previous one is closed before the new one is
    // taken.
    Close();
    m_file = file;
}

void CReplayReader::Close()
{
    if (m_file)
        fclose(m_file);
    m_file = nullptr;
}

bool CReplayReader::ReadBytes(void* out, size_t count)
{
    // A closed reader and a short read both give false; a short read has still moved the file
    // position.
    return m_file && fread(out, 1, count, m_file) == count;
}

bool CReplayReader::IsPlayableScriptPath(const std::string& path)
{
    static const std::string kPrefix = "DATA:";
    // The prefix match is exact and case-sensitive: "DATA:a.lua" passes, "data:a.lua" and
    // "DATA:../a.lua" do not. Two dots in a row are refused anywhere, even in "DATA:a..b".
    return path.compare(0, kPrefix.size(), kPrefix) == 0 && path.find("..") == std::string::npos;
}

bool CReplayReader::ReadHeader(CParamMap& params, CRandomGenerator& seed)
{
    if (!m_file)
        return false;
    // Loaded into a local map so that params stays untouched on each failing path.
    CParamMap stored;
    stored.Load(m_file);
    // The seed reader logs a short record itself.
    if (feof(m_file) || !seed.ReadSeed(m_file))
    {
        CLog::GetInstance().Printf("The replay's header is cut short; it is not played");
        return false;
    }
    for (const char* key : kScriptParams)
    {
        const std::string path = stored.GetParam(key);
        if (!path.empty() && !IsPlayableScriptPath(path))
        {
            CLog::GetInstance().Printf(
                "The replay names the script \"%s\" outside the game's data; it is not played", path.c_str());
            return false;
        }
    }
    params = stored;
    return true;
}

ReplayReadResult CReplayReader::ReadFrame(std::deque<InputRecord>& queue, uint32_t& time, uint32_t& checkWord)
{
    if (!m_file)
        return RRR_END;
    unsigned char head[10];
    const size_t got = fread(head, 1, sizeof head, m_file);
    if (got == 0)
        return RRR_END;
    // 1 to 9 bytes mean that the file broke off inside the frame's fixed part.
    if (got != sizeof head)
        return RRR_TRUNCATED;
    time = GetLittleEndian(head, 4);
    checkWord = GetLittleEndian(head + 4, 4);
    const uint32_t count = GetLittleEndian(head + 8, 2);

    // The frame is queued only once it is whole.
    std::deque<InputRecord> frame;
    for (uint32_t i = 0; i < count; ++i)
    {
        unsigned char kind = 0;
        if (!ReadBytes(&kind, 1))
            return RRR_TRUNCATED;
        InputRecord record;
        record.time = time;
        record.kind = kind;
        // Sized for the largest payload, a mouse button: 4 + 1 + 2 + 2 bytes.
        unsigned char payload[9];
        switch (kind)
        {
        case IK_MOUSE_BUTTON:
            if (!ReadBytes(payload, 9))
                return RRR_TRUNCATED;
            record.code = static_cast<int32_t>(GetLittleEndian(payload, 4));
            record.pressed = payload[4];
            // The narrowing cast restores the sign: bytes FF FF read as 65535 and become -1.
            record.x = static_cast<int16_t>(GetLittleEndian(payload + 5, 2));
            record.y = static_cast<int16_t>(GetLittleEndian(payload + 7, 2));
            break;
        case IK_MOUSE_WHEEL:
            // Stored without the wheel's values: the record plays back as a
            // wheel turn of no notches, which zooms nothing.
            break;
        case IK_MOUSE_MOVE:
            if (!ReadBytes(payload, 4))
                return RRR_TRUNCATED;
            record.x = static_cast<int16_t>(GetLittleEndian(payload, 2));
            record.y = static_cast<int16_t>(GetLittleEndian(payload + 2, 2));
            break;
        case IK_KEY:
            if (!ReadBytes(payload, 7))
                return RRR_TRUNCATED;
            record.code = static_cast<int32_t>(GetLittleEndian(payload, 4));
            record.modifiers = static_cast<uint16_t>(GetLittleEndian(payload + 4, 2));
            record.pressed = payload[6];
            break;
        // The kind decides the payload's length, so after an unknown one the next record cannot be
        // located.
        default:
            CLog::GetInstance().Printf("Replay frame at %u holds an input record of unknown kind %d", time,
                                       static_cast<int>(kind));
            return RRR_BAD_KIND;
        }
        frame.push_back(record);
    }
    unsigned char end = 0;
    if (!ReadBytes(&end, 1))
        return RRR_TRUNCATED;
    // Catches a count or payload size that disagrees with the bytes actually stored.
    if (end != '\n')
    {
        CLog::GetInstance().Printf("Replay frame at %u does not end where its records do", time);
        return RRR_BAD_END;
    }
    // Appended behind whatever the queue already holds, in file order.
    queue.insert(queue.end(), frame.begin(), frame.end());
    return RRR_FRAME;
}

const char* CReplayReader::GetStopNotice(ReplayReadResult result)
{
    switch (result)
    {
    case RRR_END:
        return "REPLAY COMPLETE";
    case RRR_TRUNCATED:
        return "REPLAY FILE CUT SHORT";
    case RRR_BAD_KIND:
    case RRR_BAD_END:
        return "REPLAY FILE DAMAGED";
    // RRR_FRAME lands here: playback goes on, so there is no notice.
    default:
        return "";
    }
}
