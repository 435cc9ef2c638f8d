#pragma once

#include "world/replay/InputRecord.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

class CParamMap;
class CRandomGenerator;

// How reading a replay frame ended.
enum ReplayReadResult
{
    RRR_FRAME = 0,     // a whole frame was read
    RRR_END = 1,       // the file ended cleanly at a frame boundary
    RRR_TRUNCATED = 2, // the file ended inside a frame
    RRR_BAD_KIND = 3,  // a record of a kind no writer produces
    RRR_BAD_END = 4,   // the frame's end byte is not 0x0A
};

// Plays back a file written by CReplayWriter (layout there). Every read is
// checked: a damaged file ends playback with its own notice rather than
// feeding the world garbage input, and the header may not pick a script from
// outside the game's data.
class CReplayReader
{
public:
    CReplayReader() = default;
    ~CReplayReader();
    CReplayReader(const CReplayReader&) = delete;
    CReplayReader& operator=(const CReplayReader&) = delete;

    // Opens an aliased path ("USER:replay.dat"); false (logged) when it cannot.
    bool Open(const std::string& aliasedPath);
    // Takes an already open stream (binary, read); the reader closes it.
    void Attach(FILE* file);
    bool IsOpen() const { return m_file != nullptr; }
    void Close();

    // Replaces params by the header's and reseeds the generator. False (logged)
    // when the header is short or damaged, or names a script that a replay may
    // not run; the caller then does not play back.
    bool ReadHeader(CParamMap& params, CRandomGenerator& seed);
    // Appends the frame's records (with the frame's time) to queue. On any
    // result but RRR_FRAME nothing is appended and the file is not read
    // further.
    ReplayReadResult ReadFrame(std::deque<InputRecord>& queue, uint32_t& time, uint32_t& checkWord);

    // The notice shown when playback stops on this result.
    static const char* GetStopNotice(ReplayReadResult result);
    // A replay may only name scripts of the game's data: "DATA:" paths without "..".
    static bool IsPlayableScriptPath(const std::string& path);

private:
    bool ReadBytes(void* out, size_t count);

    FILE* m_file = nullptr;
};
