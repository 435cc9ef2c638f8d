#pragma once

#include "world/replay/InputRecord.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

class CParamMap;
class CRandomGenerator;

// Records a game as "replay.dat": the launch parameters and the level seed,
// then one frame per world step with the input queued for it.
//
// Header: the parameter map's binary form, the seed (4 bytes, little-endian),
// 0x0A. Frame: time (4), check word (4), record count (2), the records, 0x0A.
// Record: the kind byte, then
//   mouse button  int32 button, uint8 pressed, int16 x, int16 y   (9 bytes)
//   mouse move    int16 x, int16 y                                 (4 bytes)
//   key           int32 code, uint16 modifiers, uint8 pressed      (7 bytes)
//   mouse wheel   nothing                                          (0 bytes)
// All numbers little-endian. Stored replays carry wheel records without the
// wheel's values, so a replayed wheel record holds none.
//
// The file is written in place and flushed after every frame, so a game that
// crashes leaves every step it played on disk.
class CReplayWriter
{
public:
    CReplayWriter() = default;
    ~CReplayWriter();
    CReplayWriter(const CReplayWriter&) = delete;
    CReplayWriter& operator=(const CReplayWriter&) = delete;

    // Creates the file (an aliased path, "USER:replay.dat") and writes the
    // header; false (logged) when it cannot.
    bool Open(const std::string& aliasedPath, const CParamMap& params, const CRandomGenerator& seed);
    // The same over an already open stream (binary, write); the writer closes it.
    bool Attach(FILE* file, const CParamMap& params, const CRandomGenerator& seed);
    bool IsOpen() const { return m_file != nullptr; }
    // One step's frame: every queued record is due in the step that writes it.
    // A frame that cannot be written is logged and the recording goes on: what
    // is already on disk stays.
    void WriteFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records);
    void Close();

    // The bytes of one frame, as WriteFrame puts them in the file; empty when
    // the records do not fit a frame's 16-bit count.
    static std::string EncodeFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records);

private:
    FILE* m_file = nullptr;
    bool m_writeFailed = false;
};
