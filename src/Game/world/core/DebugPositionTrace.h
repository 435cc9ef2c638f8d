#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CMutex;
class CCondition;
class CThread;

// One entity's state after a step, as "dbgpos.dat" stores it (24 bytes,
// little-endian): key, position, velocity, hit points.
struct DebugPositionRecord
{
    int32_t key = 0;
    float px = 0.0f;
    float py = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    int32_t hitPoints = 0;
};

// The desync trace: while a replay is recorded every live entity's state after
// each step goes to "dbgpos.dat"; while it is played back the same states are
// compared, so the first step where two runs part is found. A thread named
// "DEBUG" does the file work between steps.
//
// File: one frame per step, no header: int32 game time, int32 record count,
// then the records. A frame holds at most kCapacity records: a step with more
// entities records the first kCapacity and checks only those on playback.
// Each frame is written and flushed as its step ends, so the trace of a
// process that is killed still holds every step it finished.
//
// Hand-over: the main thread owns the buffer from BeginStep to EndStep, the
// DEBUG thread between steps. Every wait has its predicate, Stop wakes both
// sides, and the main thread never waits on a DEBUG thread that has ended.
class CDebugPositionTrace
{
public:
    static constexpr int kCapacity = 4000;
    static constexpr size_t kRecordBytes = 24;
    static constexpr const char* kFileName = "USER:dbgpos.dat";

    CDebugPositionTrace();
    ~CDebugPositionTrace();
    CDebugPositionTrace(const CDebugPositionTrace&) = delete;
    CDebugPositionTrace& operator=(const CDebugPositionTrace&) = delete;

    // Recording opens the file for binary writing ("wb": an earlier trace is
    // gone at once), playback for binary reading ("rb"); then the DEBUG
    // thread starts with the writer or the reader loop. False when the file
    // or the thread cannot be had, and the trace stays off.
    bool StartDebugTrace(bool recording, const std::string& aliasedPath = kFileName);
    // Takes an open stream (binary, of the mode's direction); the trace
    // closes it.
    bool StartDebugTrace(bool recording, FILE* file);
    bool IsRunning() const { return m_thread != nullptr; }
    bool IsRecording() const { return m_recording; }
    // Ends the thread (after it wrote a pending frame) and closes the file.
    void Stop();

    // The step's side. BeginStep takes the buffer (waiting for the DEBUG
    // thread when it still works on it); the step runs with the buffer held.
    void BeginStep();
    // Hands the step's records (recording, stamped with gameTime) or the
    // emptied buffer (playback) to the DEBUG thread.
    void EndStep(int32_t gameTime);
    // Recording: adds a record; past kCapacity the step's records are dropped.
    void RecordEntityPosition(const DebugPositionRecord& record);
    // Playback: false when the next stored record differs (its floats
    // compared as floats, so 0 and -0 agree and a NaN never does) or the
    // step's frame has run out of records.
    bool CheckEntityPosition(const DebugPositionRecord& record);
    // Playback: true once the file has no further frame.
    bool IsTraceEnded() const;

    // The bytes of a frame.
    static std::string EncodeFrame(int32_t gameTime, const std::vector<DebugPositionRecord>& records);

private:
    // The DEBUG thread's bodies; they return 0.
    int DebugTraceWriterLoop();
    int DebugTraceReaderLoop();
    bool ReadFrame();

    std::unique_ptr<CMutex> m_mutex;
    std::unique_ptr<CCondition> m_debugCanReadCond;  // the buffer is full: its consumer may go
    std::unique_ptr<CCondition> m_debugCanWriteCond; // the buffer is empty: its producer may go
    std::unique_ptr<CThread> m_thread;
    FILE* m_file = nullptr;
    bool m_recording = false;

    // Under m_mutex.
    std::vector<DebugPositionRecord> m_records; // kCapacity slots
    int m_debugPositionSize = 0;
    int m_debugReadIndex = 0;
    int32_t m_frameTime = 0;
    bool m_frameReady = false; // a frame waits for its consumer
    bool m_stop = false;
    bool m_threadEnded = false;
    bool m_overflowLogged = false;
    bool m_writeFailureLogged = false;
    bool m_holding = false; // the step owns the buffer (main thread only)
};
