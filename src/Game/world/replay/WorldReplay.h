#pragma once

#include "world/core/PositionTrace.h"
#include "world/replay/InputRecord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDebugPositionTrace;
class CEntity;
class CGameState;
class CReplayReader;
class CReplayWriter;
class CWorldCounters;
class IEntityWorld;
struct DebugPositionRecord;

// Whether the world records its input to a replay or plays one back.
enum ReplayMode
{
    RM_NONE = 0,
    RM_RECORDING = 1,
    RM_PLAYING = 2,
    RM_PAUSED = 3, // playback held by the P key
};

// The world's input queue and what records and replays it: the level seed,
// the replay file ("USER:replay.dat") written or read a frame per step, the
// check words of those frames, the desync position trace ("USER:dbgpos.dat",
// with the option "debugtrace") and the frame hashes of the world's state.
// Owned by the world (CGameWorld::GetReplay).
//
// Input never acts when it arrives: the world's input slots queue
// time-stamped records here that the next step drains, so a recording of the
// queue replays the game. Nothing is queued while a replay plays (keys also
// not while it is paused), nor when the state parameter "Server" is exactly
// "false".
//
// Main thread only; the trace's own "DEBUG" thread lives inside
// CDebugPositionTrace.
class CWorldReplay : public IPositionTrace
{
public:
    // What a replay reads and sets of its level: the state's launch
    // parameters, host and mouse flags, the entities' clocks and notices, the
    // AP counter and the entity list the frame hashes cover, and the pause a
    // stopped replay leaves the level in. All must outlive the replay.
    struct Level
    {
        CGameState& state;
        IEntityWorld& world;
        const CWorldCounters& counters;
        const std::vector<CEntity*>& entities;
        std::function<void()> pause;
    };

    explicit CWorldReplay(Level level);
    ~CWorldReplay();
    CWorldReplay(const CWorldReplay&) = delete;
    CWorldReplay& operator=(const CWorldReplay&) = delete;

    // --- set-up and close (construction and teardown of the world) -----------------------------
    // Seeds the simulation from "LevelSeed" (or the clock, written back into
    // the parameters), then opens the replay ("Replay" names one to play, the
    // option "record" records one) and the trace the options ask for. A file
    // that cannot be opened leaves that part off (logged by its reader or
    // writer).
    void SetUpSeedAndReplay();
    // Stops the trace and closes the files.
    void Close();
    // The simulation seed as eight lower-case hex digits.
    const std::string& GetSeedText() const { return m_seedText; }

    // --- the input slots (the world's CGameState input forwards here) --------------------------
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y);
    // At most one motion record per step: the first motion after a step counts.
    void OnMouseMove(uint16_t x, uint16_t y);
    void OnMouseWheel(int16_t x, int16_t y);
    // Auto-repeats are ignored. With the option "debug" during playback,
    // Escape goes back, Space ends the replay (and is then queued as live
    // input), F toggles fast-forward and P pauses or resumes.
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat);
    std::deque<InputRecord>& GetInputQueue() { return m_inputQueue; }
    // The step clears it, letting the next motion be queued.
    void ClearMouseMotionQueued() { m_mouseMotionQueued = false; }

    // --- the step's frames -------------------------------------------------------------------
    int GetMode() const { return m_mode; }
    // Recording: one frame from the whole queue (every record is due in the
    // step that writes it).
    void WriteReplayFrame();
    // Playing: queues the next frame's records; false, with playback stopped
    // by its own notice, when the file has no further whole frame.
    bool ReadReplayFrame();
    // Ends recording or playback: the mode becomes RM_NONE, the world pauses
    // and the notice is logged, shown and kept for the HUD. Nothing without a
    // replay.
    void StopReplay(const std::string& notice);
    const std::string& GetNotice() const { return m_notice; }
    // The check word of the world after the last step, which the next frame
    // carries: a CRC-32 of what HashFrameState covers, never 0. A playback
    // compares it with the recorded one, so that a level that plays out
    // differently ends the playback ("REPLAY HASH MISMATCH") rather than
    // running on to "REPLAY COMPLETE". A recorded 0 (files from before the
    // check words) is never a mismatch.
    uint32_t GetCheckWord() const { return m_checkWord; }
    uint32_t GetRecordedCheckWord() const { return m_recordedCheckWord; }
    bool IsCheckWordMismatch() const
    {
        return m_recordedCheckWord != 0 && m_recordedCheckWord != m_checkWord;
    }
    // At the end of each step while recording or playing.
    void UpdateCheckWord();

    // --- the desync trace ----------------------------------------------------------------------
    // Null unless "debugtrace" runs with a recording or a playback.
    CDebugPositionTrace* GetDebugTrace() const { return m_debugTrace.get(); }
    bool IsTracing() const override { return m_debugTrace != nullptr; }
    // Recording: the entity's record into the trace; playing: compared with
    // the trace, a mismatch stopping the replay ("REPLAY POSITION MISMATCH").
    void TraceEntity(const DebugPositionRecord& record) override;

    // --- frame hashes --------------------------------------------------------------------------
    // Every live entity's key, position, velocity and hit points into the
    // frame hash recorder as frame id, so that two runs compare step by step.
    void HashFrameState(uint32_t id) const;

private:
    bool IsInputQueued(bool isKey) const;

    Level m_level;
    std::deque<InputRecord> m_inputQueue;
    int m_mode = RM_NONE;
    std::unique_ptr<CReplayWriter> m_writer;
    std::unique_ptr<CReplayReader> m_reader;
    std::unique_ptr<CDebugPositionTrace> m_debugTrace;
    uint32_t m_checkWord = 0;
    uint32_t m_recordedCheckWord = 0;
    bool m_mouseMotionQueued = false;
    int16_t m_lastMotionX = 0;
    int16_t m_lastMotionY = 0;
    std::string m_notice;
    std::string m_seedText;
};
