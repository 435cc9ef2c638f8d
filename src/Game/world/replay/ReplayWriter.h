#pragma once

#include "platform/AtomicFile.h"
#include "world/replay/InputRecord.h"

#include <cstdint>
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
//   mouse wheel   int16 x, int16 y                                 (4 bytes)
// All numbers little-endian. The wheel keeps its two values so that a replayed
// zoom is the recorded one.
//
// The file is written through the atomic-file helper and appears under its
// name when Close commits it: a reader never sees half a header.
class CReplayWriter
{
public:
    CReplayWriter() = default;
    ~CReplayWriter();
    CReplayWriter(const CReplayWriter&) = delete;
    CReplayWriter& operator=(const CReplayWriter&) = delete;

    // Starts the file and writes the header; false (logged) when it cannot.
    bool Open(const boost::filesystem::path& path, const CParamMap& params, const CRandomGenerator& seed);
    bool IsOpen() const { return m_open; }
    // One step's frame: every queued record is due in the step that writes it.
    void WriteFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records);
    // Commits the file; false when any write failed (logged).
    bool Close();

    // The bytes of one frame, as WriteFrame puts them in the file.
    static std::string EncodeFrame(uint32_t time, uint32_t checkWord, const std::deque<InputRecord>& records);

private:
    CAtomicFile m_file;
    bool m_open = false;
    bool m_failed = false;
};
