#pragma once

#include "engine/Vect2f.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// One named value of a recorded frame, with the frame's running hash after it.
struct HashRecordEntry
{
    enum Kind
    {
        kUInt8 = 1,
        kUInt16 = 2,
        kUInt32 = 3,
        kUInt64 = 4,
        kInt8 = 5,
        kInt16 = 6,
        kInt32 = 7,
        kInt64 = 8,
        kFloat = 9,
        kVect2f = 10,
        kText = 11,
    };
    int depth = 0;
    std::string name;
    int kind = kText;
    uint64_t unsignedValue = 0;
    int64_t signedValue = 0;
    float floatValue = 0.0f;
    vect2f vectValue;
    std::string textValue;
    uint32_t hash = 0;
};

struct HashRecordFrame
{
    uint32_t id = 0;
    uint32_t hash = 0; // running CRC-32, 0 at the frame's start
    int depth = 0;
    std::vector<HashRecordEntry> entries;
};

// A desync-hunting aid: simulation code logs named values frame by frame with
// a running CRC-32 of all it logged, and a debug key dumps the newest frame as
// an indented text file, so that two runs can be compared line by line with
// any diff tool. One per process; the game-logic thread only (no lock).
class FrameHashRecorder
{
public:
    static constexpr size_t kMaxHistory = 2000;

    static FrameHashRecorder& GetInstance();

    void Reset();
    // Replaces any current frame by a new empty one.
    void BeginFrame(uint32_t id);
    // The recording operations do nothing outside a frame. A section only
    // ever deepens the frame's nesting.
    void AddSection(const std::string& text);
    void AddUInt32(const char* name, uint32_t value);
    void AddInt32(const char* name, int32_t value);
    void AddFloat(const char* name, float value);
    void AddVect2f(const char* name, const vect2f& value);
    // Moves the current frame into the history, which keeps the newest 2000.
    void EndFrame();

    // "USER:<fileName>" from the newest frame; nothing without history.
    void DumpLastFrame(const std::string& fileName) const;
    // The oldest frame with that id; nothing when none has it. A file that
    // cannot be written is skipped (logged).
    void DumpFrame(uint32_t id, const std::string& fileName) const;
    // The text DumpFrame writes for a frame ("\r\n" line ends).
    static std::string FormatFrame(const HashRecordFrame& frame);

    const std::deque<std::shared_ptr<HashRecordFrame>>& GetHistory() const { return m_history; }
    const HashRecordFrame* GetCurrentFrame() const { return m_current.get(); }

private:
    HashRecordEntry& Append(const char* name, int kind);

    std::deque<std::shared_ptr<HashRecordFrame>> m_history;
    std::shared_ptr<HashRecordFrame> m_current;
};
