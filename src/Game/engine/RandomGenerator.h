#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// MT19937 with the game's range helpers. Two live for the whole process: the
// simulation generator (seeded per level, stored by replays, so a recorded game
// plays back identically) and the presentation generator (clock-seeded; decal
// jitter, sprite choices, hints, sounds) whose draws never disturb the first.
// No lock: the simulation generator is drawn from by one thread at a time;
// the presentation generator is one instance per thread.
class CRandomGenerator
{
public:
    static CRandomGenerator& GetInstance();
    // The calling thread's own clock-seeded generator, never the simulation's.
    static CRandomGenerator& GetPresentationInstance();

    // Seeds from the clock.
    CRandomGenerator();
    explicit CRandomGenerator(uint32_t seed);

    void Seed(uint32_t seed);
    void SeedFromTime();
    uint32_t GetSeed() const { return m_seed; }
    // Eight lower-case hex digits, zero-padded.
    std::string GetSeedString() const;

    uint32_t NextUInt32();
    // low..high, both ends reachable; low > high works too.
    float GetRange(float low, float high);
    // low..high inclusive; truncates towards zero, so ranges below zero are not
    // uniform (callers rely on that distribution).
    int GetRangeInt(int low, int high);
    bool GetBool(float probability);
    bool GetCoinFlip() { return GetBool(0.5f); }
    // Sum of n draws of GetRange(low/n, high/n): bunched towards the middle.
    float GetRangeBell(unsigned count, float low, float high);

    // The seed record: four bytes, least significant first, then '\n'.
    bool WriteSeed(FILE* file) const;
    // Reseeds from a record; a short or missing record leaves the generator
    // untouched, logs and returns false.
    bool ReadSeed(FILE* file);

    // The uniform values behind the range helpers, for a given draw.
    static double UnitClosed(uint32_t draw) { return draw * (1.0 / 4294967295.0); }
    static double UnitHalfOpen(uint32_t draw) { return draw * (1.0 / 4294967296.0); }
    static float RangeFromDraw(uint32_t draw, float low, float high);
    static int RangeIntFromDraw(uint32_t draw, int low, int high);

private:
    static constexpr int kStateSize = 624;
    static constexpr uint32_t kNeverSeeded = 625;

    void Regenerate();

    uint32_t m_seed = 0;
    uint32_t m_state[kStateSize];
    uint32_t m_index = kNeverSeeded;
};
