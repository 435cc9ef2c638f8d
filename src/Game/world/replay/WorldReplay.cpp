/*
 * Queues the player's input as records and either writes that queue to a replay or fills it from
 * one. SetUpSeedAndReplay picks the mode, and m_mode then decides what the other methods do. When
 * recording, WriteReplayFrame stores the queue with the check word of the step before; when
 * playing, ReadReplayFrame fills the queue and keeps the recorded word for comparison.
 * UpdateCheckWord has to run after each step, or the next frame carries a stale word. StopReplay
 * is the common way out of recording and playback.
 */
#include "world/replay/WorldReplay.h"

#include "engine/DebugTrace.h"
#include "engine/GameState.h"
#include "engine/GameStateHost.h"
#include "engine/GameStateStack.h"
#include "engine/Hash.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "world/core/DebugPositionTrace.h"
#include "world/core/Entity.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/core/EntityWorld.h"
#include "world/replay/ReplayReader.h"
#include "world/replay/ReplayWriter.h"
#include "world/core/WorldCounters.h"

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace
{
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;
// Letter keys use the codes of the lower-case ASCII letters.
constexpr int32_t kKeyF = 102;
constexpr int32_t kKeyP = 112;

// "LevelSeed" as an unsigned 32-bit decimal; false for anything else.
bool ParseSeed(const std::string& text, uint32_t& seed)
{
    // strtoull would skip leading blanks and accept a sign, so the first character must already be
    // a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // errno catches values beyond 64 bits, *end trailing text. "4294967295" passes; "4294967296"
    // and "12x" fail.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        return false;
    seed = static_cast<uint32_t>(value);
    return true;
}
} // namespace

CWorldReplay::CWorldReplay(Level level) : m_level(std::move(level)) {}

CWorldReplay::~CWorldReplay() = default;

void CWorldReplay::SetUpSeedAndReplay()
{
    IGameStateHost* host = m_level.state.GetApplication();
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    CParamMap& params = m_level.state.GetParams();

    uint32_t seed = 0;
    const bool given = params.HasParam("LevelSeed");
    if (given && ParseSeed(params.GetParam("LevelSeed"), seed))
        random.Seed(seed);
    else
    {
        if (given)
            CLog::GetInstance().Printf("LevelSeed \"%s\" is not a number; the level takes a new seed",
                                       params.GetParam("LevelSeed").c_str());
        random.SeedFromTime();
        const std::string text = std::to_string(random.GetSeed());
        CLog::GetInstance().Printf("Level Seed: %s", text.c_str());
        // Written back so that a recorded replay's header carries it.
        params.SetParam("LevelSeed", text);
    }

    const std::string replay = params.GetParam("Replay");
    // A replay named in the parameters wins over the option "record", so a playback is not itself
    // recorded.
    if (replay.empty() && host && host->HasOption("record"))
    {
        auto writer = std::make_unique<CReplayWriter>();
        // The seed must be settled by now, since the header stores both the parameters and the
        // generator's seed.
        if (writer->Open("USER:replay.dat", params, random))
        {
            m_writer = std::move(writer);
            m_mode = RM_RECORDING;
        }
    }
    else if (!replay.empty())
    {
        auto reader = std::make_unique<CReplayReader>();
        CParamMap stored;
        // ReadHeader reseeds the generator, so the recorded seed takes the place of the one chosen
        // above.
        if (reader->Open("USER:" + replay) && reader->ReadHeader(stored, random))
        {
            // params is a reference: this replaces the launch parameters held by the state itself,
            // and later GetParam calls see the recording's values.
            params = stored;
            m_reader = std::move(reader);
            m_mode = RM_PLAYING;
            m_level.state.SetMouseGrab(false);
        }
    }
    // Taken only after the replay is opened, so that a playback shows the recorded seed.
    m_seedText = random.GetSeedString();

    if (host && host->HasOption("debugtrace") && (m_mode == RM_RECORDING || m_mode == RM_PLAYING))
    {
        auto trace = std::make_unique<CDebugPositionTrace>();
        // The argument selects writing a trace (true) or comparing with one (false). If the start
        // fails, m_debugTrace stays null and IsTracing reports false.
        if (trace->StartDebugTrace(m_mode == RM_RECORDING))
            m_debugTrace = std::move(trace);
    }
}

void CWorldReplay::Close()
{
    if (m_debugTrace)
        m_debugTrace->Stop();
    m_debugTrace.reset();
    if (m_writer)
        m_writer->Close();
    m_writer.reset();
    m_reader.reset();
}

bool CWorldReplay::IsInputQueued(bool isKey) const
{
    // While playing, the file is the sole source of input. A paused playback refuses keys but
    // still lets mouse events through.
    if (m_mode == RM_PLAYING || (isKey && m_mode == RM_PAUSED))
        return false;
    return m_level.state.GetParams().GetParam("Server") != "false";
}

void CWorldReplay::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    if (!IsInputQueued(false))
        return;
    InputRecord record;
    record.time = static_cast<uint32_t>(m_level.world.GetGameTime());
    record.kind = IK_MOUSE_BUTTON;
    record.code = button;
    record.pressed = pressed ? 1 : 0;
    // The coordinate keeps its 16 bits, the form in which the replay stores it.
    record.x = static_cast<int16_t>(x);
    record.y = static_cast<int16_t>(y);
    m_inputQueue.push_back(record);
}

void CWorldReplay::OnMouseMove(uint16_t x, uint16_t y)
{
    // Further motions are dropped until ClearMouseMotionQueued is called, so the queued record
    // keeps the first position, not the latest.
    if (!IsInputQueued(false) || m_mouseMotionQueued)
        return;
    InputRecord record;
    record.time = static_cast<uint32_t>(m_level.world.GetGameTime());
    record.kind = IK_MOUSE_MOVE;
    record.x = static_cast<int16_t>(x);
    record.y = static_cast<int16_t>(y);
    m_inputQueue.push_back(record);
    m_mouseMotionQueued = true;
    m_lastMotionX = record.x;
    m_lastMotionY = record.y;
}

void CWorldReplay::OnMouseWheel(int16_t x, int16_t y)
{
    if (!IsInputQueued(false))
        return;
    InputRecord record;
    record.time = static_cast<uint32_t>(m_level.world.GetGameTime());
    record.kind = IK_MOUSE_WHEEL;
    // The wheel's values reach a live step only; EncodeFrame writes nothing but the kind byte for
    // them.
    record.x = x;
    record.y = y;
    m_inputQueue.push_back(record);
}

void CWorldReplay::OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat)
{
    if (repeat)
        return;
    IGameStateHost* host = m_level.state.GetApplication();
    // The debug keys are handled before the queue test, because IsInputQueued refuses keys in both
    // of these modes.
    if (pressed && host && host->HasOption("debug") && (m_mode == RM_PLAYING || m_mode == RM_PAUSED))
    {
        switch (key)
        {
        case kKeyEscape:
            host->GetStateStack().Back();
            return;
        case kKeySpace:
            StopReplay("REPLAY INTERRUPTED");
            break; // now live: the key itself is queued below
        case kKeyF:
            host->GetStateStack().SetTurbo(!host->GetStateStack().IsTurbo());
            break;
        case kKeyP:
            // The key itself is not queued: playing and paused both fail the test below.
            m_mode = m_mode == RM_PLAYING ? RM_PAUSED : RM_PLAYING;
            break;
        default:
            break;
        }
    }
    if (!IsInputQueued(true))
        return;
    InputRecord record;
    record.time = static_cast<uint32_t>(m_level.world.GetGameTime());
    record.kind = IK_KEY;
    record.code = key;
    record.modifiers = modifiers;
    record.pressed = pressed ? 1 : 0;
    m_inputQueue.push_back(record);
}

void CWorldReplay::WriteReplayFrame()
{
    // The queue must still hold the step's records here; once they are drained the frame would be
    // written empty. m_checkWord is still the one from the end of the previous step.
    if (m_mode == RM_RECORDING && m_writer)
        m_writer->WriteFrame(static_cast<uint32_t>(m_level.world.GetGameTime()), m_checkWord, m_inputQueue);
}

bool CWorldReplay::ReadReplayFrame()
{
    if (!m_reader)
        return false;
    uint32_t time = 0;
    uint32_t checkWord = 0;
    // On failure the queue gains nothing, so StopReplay has no half-read frame to deal with.
    const ReplayReadResult result = m_reader->ReadFrame(m_inputQueue, time, checkWord);
    if (result != RRR_FRAME)
    {
        StopReplay(CReplayReader::GetStopNotice(result));
        return false;
    }
    // Kept for IsCheckWordMismatch, which compares it with the word this run computed.
    m_recordedCheckWord = checkWord;
    return true;
}

void CWorldReplay::StopReplay(const std::string& notice)
{
    // A second stop does nothing, so the first notice is the one that stays.
    if (m_mode == RM_NONE)
        return;
    CLog::GetInstance().Printf("%s", notice.c_str());
    m_notice = notice;
    // Records of a replay that was cut off must not run as live input.
    m_inputQueue.clear();
    // The player takes over: the mouse is the game's again, the game stands
    // still until resumed, and at normal speed.
    m_level.state.SetMouseGrab(true);
    // The changed grab flag is also passed to the host, together with the cursor flag.
    IGameStateHost* host = m_level.state.GetApplication();
    if (host)
        host->ApplyStateInputFlags(m_level.state.GetMouseGrab(), m_level.state.GetHideSystemCursor());
    // From here on WriteReplayFrame writes nothing, although a recording's m_writer stays open
    // until Close.
    m_mode = RM_NONE;
    m_level.pause();
    m_level.world.AddNotice(notice, false);
    if (host)
        host->GetStateStack().SetTurbo(false);
    // A stopped playback reads no more; its trace has nothing left to compare.
    m_reader.reset();
    // Only a comparing trace ends here; a recording one is kept until Close stops it.
    if (m_debugTrace && !m_debugTrace->IsRecording())
    {
        m_debugTrace->Stop();
        m_debugTrace.reset();
    }
}

void CWorldReplay::TraceEntity(const DebugPositionRecord& record)
{
    // m_debugTrace is used unchecked, so callers must test IsTracing first. After a mismatch the
    // trace is gone, but the mode is RM_NONE and neither branch runs.
    if (m_mode == RM_RECORDING)
        m_debugTrace->RecordEntityPosition(record);
    else if (m_mode == RM_PLAYING && !m_debugTrace->CheckEntityPosition(record))
    {
        StopReplay("REPLAY POSITION MISMATCH"); // also ends the trace
        DebugTrace(L"U - Desync this=%d\n", record.key);
    }
}

void CWorldReplay::UpdateCheckWord()
{
    if (m_mode != RM_RECORDING && m_mode != RM_PLAYING)
        return;
    // Each call starts afresh from 0 and chains every word onto the CRC so far. Recording and
    // playback must feed the same values in the same order, so any change here makes existing
    // recordings mismatch.
    uint32_t crc = Crc32UpdateWord(0, static_cast<uint32_t>(m_level.world.GetSimTime()));
    crc = Crc32UpdateWord(crc, static_cast<uint32_t>(m_level.counters.GetResources()));
    crc = Crc32UpdateWord(crc, static_cast<uint32_t>(m_level.entities.size()));
    // The list's order counts: the same entities in another order give another word.
    for (const CEntity* entity : m_level.entities)
    {
        const vect2f pos = entity->GetPos();
        const vect2f vel = entity->GetVel();
        crc = Crc32UpdateWord(crc, static_cast<uint32_t>(entity->GetHandleKey()));
        // Taken through FloatBits because a plain cast would drop the fraction: 1.25 and 1.75
        // would both become 1.
        crc = Crc32UpdateWord(crc, FloatBits(pos.x));
        crc = Crc32UpdateWord(crc, FloatBits(pos.y));
        crc = Crc32UpdateWord(crc, FloatBits(vel.x));
        crc = Crc32UpdateWord(crc, FloatBits(vel.y));
        crc = Crc32UpdateWord(crc, static_cast<uint32_t>(entity->GetHitPoints()));
    }
    // 0 is what files without check words carry.
    m_checkWord = crc != 0 ? crc : 1;
}

// Logs the same values in the same order as UpdateCheckWord, but by name, so that a differing
// check word can be traced to a value. Change the two together.
void CWorldReplay::HashFrameState(uint32_t id) const
{
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.BeginFrame(id);
    recorder.AddInt32("simTime", m_level.world.GetSimTime());
    recorder.AddInt32("resources", m_level.counters.GetResources());
    recorder.AddInt32("entities", static_cast<int>(m_level.entities.size()));
    for (const CEntity* entity : m_level.entities)
    {
        recorder.AddInt32("key", entity->GetHandleKey());
        recorder.AddVect2f("pos", entity->GetPos());
        recorder.AddVect2f("vel", entity->GetVel());
        recorder.AddInt32("hp", entity->GetHitPoints());
    }
    // Moves the frame into the history; without this the next BeginFrame would discard it.
    recorder.EndFrame();
}
