/*
 * Records the values fed into a frame together with a running CRC, and writes finished frames out
 * as indented text. BeginFrame opens a frame, the Add calls extend it, and EndFrame moves it into
 * a bounded history, the only place the dumps read from. Add calls outside an open frame do
 * nothing. Each entry keeps the hash as it stood after its value, so two dumps can be compared
 * line by line to find the first value that differs.
 */
#include "world/replay/FrameHashRecorder.h"

#include "engine/Hash.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "engine/PathAliases.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>

namespace
{
// Declared apart from the definition to carry the attribute, which lets the compiler check the
// arguments against the format string.
void AppendF(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had, so it is capped at the 511
    // characters that fit: a result of 600 appends 511. A negative result, an error, appends
    // nothing.
    if (n > 0)
        out.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
}
} // namespace

FrameHashRecorder& FrameHashRecorder::GetInstance()
{
    static FrameHashRecorder recorder;
    return recorder;
}

void FrameHashRecorder::Reset()
{
    m_current.reset();
    m_history.clear();
}

void FrameHashRecorder::BeginFrame(uint32_t id)
{
    // A frame still open is dropped here without reaching the history.
    m_current = std::make_shared<HashRecordFrame>();
    m_current->id = id;
}

// Needs an open frame, which the Add methods check first. They also update the hash before
// calling, since the entry copies it here. The returned reference holds only until the next entry
// is added, as the vector may then move its contents.
HashRecordEntry& FrameHashRecorder::Append(const char* name, int kind)
{
    HashRecordEntry entry;
    entry.depth = m_current->depth;
    entry.name = name ? name : "";
    entry.kind = kind;
    entry.hash = m_current->hash;
    m_current->entries.push_back(entry);
    return m_current->entries.back();
}

void FrameHashRecorder::AddSection(const std::string& text)
{
    if (!m_current)
        return;
    Append("Section", HashRecordEntry::kText).textValue = text;
    // The title keeps the outer depth and what follows goes one deeper. No call closes a section,
    // so a second one nests inside the first. Titles leave the hash unchanged.
    ++m_current->depth;
}

void FrameHashRecorder::AddUInt32(const char* name, uint32_t value)
{
    if (!m_current)
        return;
    m_current->hash = Crc32UpdateWord(m_current->hash, value);
    Append(name, HashRecordEntry::kUInt32).unsignedValue = value;
}

void FrameHashRecorder::AddInt32(const char* name, int32_t value)
{
    if (!m_current)
        return;
    // Splits the value lowest byte first, whatever the machine's byte order: 0x01020304 becomes 04
    // 03 02 01.
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF),
        static_cast<unsigned char>((value >> 16) & 0xFF), static_cast<unsigned char>((value >> 24) & 0xFF)};
    m_current->hash = Crc32Update(m_current->hash, bytes, 4);
    Append(name, HashRecordEntry::kInt32).signedValue = value;
}

void FrameHashRecorder::AddFloat(const char* name, float value)
{
    if (!m_current)
        return;
    m_current->hash = Crc32UpdateWord(m_current->hash, FloatBits(value));
    Append(name, HashRecordEntry::kFloat).floatValue = value;
}

void FrameHashRecorder::AddVect2f(const char* name, const vect2f& value)
{
    if (!m_current)
        return;
    // The order is part of the hash: x goes in before y.
    m_current->hash = Crc32UpdateWord(m_current->hash, FloatBits(value.x));
    m_current->hash = Crc32UpdateWord(m_current->hash, FloatBits(value.y));
    Append(name, HashRecordEntry::kVect2f).vectValue = value;
}

void FrameHashRecorder::EndFrame()
{
    if (!m_current)
        return;
    m_history.push_back(std::move(m_current));
    m_current.reset();
    // Drops the oldest frames first, so the history keeps the latest kMaxHistory.
    while (m_history.size() > kMaxHistory)
        m_history.pop_front();
}

std::string FrameHashRecorder::FormatFrame(const HashRecordFrame& frame)
{
    std::string out;
    AppendF(out, "%s = %u\r\n", "FrameID", frame.id);
    int open = 0;
    for (const HashRecordEntry& e : frame.entries)
    {
        // Opens a brace for each level entered, indented like the line above it. A title at depth
        // 0 followed by a value at depth 1 gives an unindented brace, then the value behind one
        // tab.
        while (open < e.depth)
        {
            out.append(static_cast<size_t>(open), '\t');
            out += "{\r\n";
            ++open;
        }
        while (open > e.depth)
        {
            --open;
            out.append(static_cast<size_t>(open), '\t');
            out += "}\r\n";
        }
        out.append(static_cast<size_t>(e.depth), '\t');
        const char* name = e.name.c_str();
        switch (e.kind)
        {
        case HashRecordEntry::kUInt8:
        case HashRecordEntry::kUInt16:
        case HashRecordEntry::kUInt32:
        case HashRecordEntry::kUInt64:
            AppendF(out, "%s = %" PRIu64, name, e.unsignedValue);
            break;
        case HashRecordEntry::kInt8:
        case HashRecordEntry::kInt16:
        case HashRecordEntry::kInt32:
        case HashRecordEntry::kInt64:
            AppendF(out, "%s = %" PRId64, name, e.signedValue);
            break;
        case HashRecordEntry::kFloat:
            // %f prints six decimals, so values that differ only beyond them look alike here,
            // while their hashes may still differ.
            AppendF(out, "%s = %f", name, static_cast<double>(e.floatValue));
            break;
        case HashRecordEntry::kVect2f:
            AppendF(out, "%s = vect2f(%f,%f)", name, static_cast<double>(e.vectValue.x),
                    static_cast<double>(e.vectValue.y));
            break;
        case HashRecordEntry::kText:
            // Appended directly rather than through AppendF, whose buffer would cut a long text
            // short.
            out += e.name + " = " + e.textValue;
            break;
        default:
            out += e.name + " = UNKNOWN";
            break;
        }
        AppendF(out, "\t(0x%08x)\r\n", e.hash);
    }
    for (; open > 0; --open)
        out += "}\r\n";
    AppendF(out, "%s = 0x%08x\r\n", "FrameHash", frame.hash);
    return out;
}

void FrameHashRecorder::DumpLastFrame(const std::string& fileName) const
{
    if (!m_history.empty())
        DumpFrame(m_history.back()->id, fileName);
}

// Finds finished frames only: an id that is still being recorded, or has already left the history,
// writes nothing.
void FrameHashRecorder::DumpFrame(uint32_t id, const std::string& fileName) const
{
    for (const auto& frame : m_history)
    {
        if (frame->id != id)
            continue;
        const boost::filesystem::path path = CPathAliases::GetInstance().ResolvePath("USER:" + fileName);
        if (path.empty())
        {
            CLog::GetInstance().Printf("Cannot dump frame %u: there is no user folder", id);
            return;
        }
        WriteFileAtomically(path, FormatFrame(*frame));
        return;
    }
}
