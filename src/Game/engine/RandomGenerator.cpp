#include "engine/RandomGenerator.h"

#include "engine/Log.h"
#include "engine/CheckedNumber.h"

#include <atomic>
#include <ctime>

namespace
{
constexpr int kMiddle = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
constexpr uint32_t kDefaultSeed = 5489u;
// An odd constant far from 1, so per-thread seeds of the same second lie apart.
constexpr uint32_t kPresentationSeedStride = 0x9e3779b9u;
} // namespace

CRandomGenerator& CRandomGenerator::GetInstance()
{
    static CRandomGenerator* instance = new CRandomGenerator();
    return *instance;
}

CRandomGenerator& CRandomGenerator::GetPresentationInstance()
{
    // One per thread: the level-loading thread grows decals while the main
    // thread picks sound variants and loading hints, and an unlocked shared
    // generator would tear its state. Threads started in the same second must
    // not repeat each other's looks, so each seed mixes in a running count.
    static std::atomic<uint32_t> threadCount{0};
    thread_local CRandomGenerator instance(static_cast<uint32_t>(std::time(nullptr)) +
                                           kPresentationSeedStride * threadCount.fetch_add(1));
    return instance;
}

CRandomGenerator::CRandomGenerator()
{
    SeedFromTime();
}

CRandomGenerator::CRandomGenerator(uint32_t seed)
{
    Seed(seed);
}

void CRandomGenerator::Seed(uint32_t seed)
{
    m_seed = seed;
    m_state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + static_cast<uint32_t>(i);
    m_index = kStateSize;
}

void CRandomGenerator::SeedFromTime()
{
    Seed(static_cast<uint32_t>(std::time(nullptr)));
}

std::string CRandomGenerator::GetSeedString() const
{
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%08x", m_seed);
    return buffer;
}

void CRandomGenerator::Regenerate()
{
    if (m_index == kNeverSeeded)
        Seed(kDefaultSeed);
    for (int i = 0; i < kStateSize; ++i)
    {
        const uint32_t y = (m_state[i] & kUpperMask) | (m_state[(i + 1) % kStateSize] & kLowerMask);
        m_state[i] = m_state[(i + kMiddle) % kStateSize] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    m_index = 0;
}

uint32_t CRandomGenerator::NextUInt32()
{
    if (m_index >= kStateSize)
        Regenerate();
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

float CRandomGenerator::RangeFromDraw(uint32_t draw, float low, float high)
{
    return static_cast<float>(low + UnitClosed(draw) * (static_cast<double>(high) - low));
}

int CRandomGenerator::RangeIntFromDraw(uint32_t draw, int low, int high)
{
    // The count wraps in 32-bit arithmetic, as the range is formed there.
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
    // A range beyond an int's (a script's GetRandomRangeInt(inf, -inf)) can
    // land outside it.
    return CheckedTruncToInt(UnitHalfOpen(draw) * count + low);
}

float CRandomGenerator::GetRange(float low, float high)
{
    return RangeFromDraw(NextUInt32(), low, high);
}

int CRandomGenerator::GetRangeInt(int low, int high)
{
    return RangeIntFromDraw(NextUInt32(), low, high);
}

bool CRandomGenerator::GetBool(float probability)
{
    return UnitHalfOpen(NextUInt32()) < probability;
}

float CRandomGenerator::GetRangeBell(unsigned count, float low, float high)
{
    if (count == 0)
        return 0.0f;
    const float partLow = low / static_cast<float>(count);
    const float partHigh = high / static_cast<float>(count);
    float sum = 0.0f;
    for (unsigned i = 0; i < count; ++i)
        sum += GetRange(partLow, partHigh);
    return sum;
}

bool CRandomGenerator::WriteSeed(FILE* file) const
{
    if (!file)
        return false;
    const unsigned char record[5] = {
        static_cast<unsigned char>(m_seed), static_cast<unsigned char>(m_seed >> 8),
        static_cast<unsigned char>(m_seed >> 16), static_cast<unsigned char>(m_seed >> 24), '\n'};
    const bool ok = fwrite(record, 1, sizeof record, file) == sizeof record && fflush(file) == 0;
    if (!ok)
        CLog::GetInstance().Write("Failed to write the random seed");
    return ok;
}

bool CRandomGenerator::ReadSeed(FILE* file)
{
    unsigned char bytes[4];
    if (!file || fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
    {
        CLog::GetInstance().Write("Failed to read the random seed: the record is missing or too short");
        return false;
    }
    Seed(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
    // The trailing newline; a record cut just before it still holds the seed.
    fgetc(file);
    return true;
}
