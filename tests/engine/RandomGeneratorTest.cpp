/*
 * Checks the random generator at three levels: the raw 32-bit sequence, the mapping of a draw onto
 * a range, and the instances the program shares. The mapping has static entry points that take the
 * draw itself, so its extremes are tested directly rather than waited for. A generator's sequence
 * follows from its seed alone, which is why a saved seed is enough to replay it from the start.
 */
#include "engine/RandomGenerator.h"

#include "engine/Thread.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <random>

TEST(RandomGenerator, MatchesTheStandardMersenneTwister)
{
    CRandomGenerator rng;
    // 5489 is the default seed of std::mt19937, and these are its first two outputs.
    rng.Seed(5489);
    EXPECT_EQ(rng.NextUInt32(), 3499211612u);
    EXPECT_EQ(rng.NextUInt32(), 581869302u);
    rng.Seed(1);
    EXPECT_EQ(rng.NextUInt32(), 1791095845u);

    for (uint32_t seed : {0u, 42u, 0xdeadbeefu, 0xffffffffu})
    {
        std::mt19937 reference(seed);
        rng.Seed(seed);
        // Past several regenerations of the state.
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(rng.NextUInt32(), reference()) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomGenerator, RangesFromBoundaryDraws)
{
    EXPECT_EQ(CRandomGenerator::RangeFromDraw(0xffffffffu, 0, 1), 1.0f);
    EXPECT_EQ(CRandomGenerator::RangeFromDraw(0, 0, 1), 0.0f);
    EXPECT_EQ(CRandomGenerator::RangeIntFromDraw(0xffffffffu, 0, 9), 9);
    EXPECT_EQ(CRandomGenerator::RangeIntFromDraw(0, 0, 9), 0);
    // Truncation towards zero: around zero only the exact bottom draw gives -5.
    EXPECT_EQ(CRandomGenerator::RangeIntFromDraw(0, -5, 5), -5);
    // A draw of 1 lands a few billionths above -5 and truncates to -4. A float near 5 cannot hold
    // so small a step and would round back to -5, so the mapping needs wider arithmetic.
    EXPECT_EQ(CRandomGenerator::RangeIntFromDraw(1, -5, 5), -4);
}

TEST(RandomGenerator, RangesStayInside)
{
    CRandomGenerator rng;
    rng.Seed(7);
    int counts[10] = {};
    for (int i = 0; i < 20000; ++i)
    {
        EXPECT_EQ(rng.GetRange(2, 2), 2.0f);
        EXPECT_EQ(rng.GetRangeInt(3, 3), 3);
        // The bounds may come in either order.
        const float f = rng.GetRange(5, -5);
        ASSERT_GE(f, -5.0f);
        ASSERT_LE(f, 5.0f);
        const int n = rng.GetRangeInt(0, 9);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 9);
        ++counts[n];
        EXPECT_FALSE(rng.GetBool(0));
        EXPECT_TRUE(rng.GetBool(1));
    }
    // An even spread gives about 2000 of each value, so 1500 leaves room for chance; a mapping
    // that reached 9 only on the top draw would fail.
    for (int c : counts)
        EXPECT_GT(c, 1500);
    // A first argument of 0 yields 0, even though that lies outside 5 to 10.
    EXPECT_EQ(rng.GetRangeBell(0, 5, 10), 0.0f);
    for (int i = 0; i < 1000; ++i)
    {
        const float bell = rng.GetRangeBell(3, 5, 10);
        ASSERT_GE(bell, 5.0f - 1e-4f);
        ASSERT_LE(bell, 10.0f + 1e-4f);
    }
}

TEST(RandomGenerator, SeedStringAndSeedRecord)
{
    CTempDir dir;
    CRandomGenerator rng;
    rng.Seed(255);
    EXPECT_EQ(rng.GetSeedString(), "000000ff");

    rng.Seed(0x01020304);
    const std::string path = dir.File("seed.dat");
    FILE* out = fopen(path.c_str(), "wb");
    ASSERT_TRUE(rng.WriteSeed(out));
    fclose(out);
    // Four seed bytes, lowest first, then the newline.
    EXPECT_EQ(CTempDir::Read(path), std::string("\x04\x03\x02\x01\n", 5));

    // Two draws move this generator on, yet the reader must match the first of them: the record
    // holds the seed, not the position.
    const uint32_t first = rng.NextUInt32();
    rng.NextUInt32();
    CRandomGenerator other;
    FILE* in = fopen(path.c_str(), "rb");
    ASSERT_TRUE(other.ReadSeed(in));
    EXPECT_EQ(fgetc(in), EOF); // the newline was consumed
    fclose(in);
    EXPECT_EQ(other.GetSeed(), 0x01020304u);
    EXPECT_EQ(other.NextUInt32(), first);
}

TEST(RandomGenerator, ShortOrMissingSeedRecordFailsCleanly)
{
    CTempDir dir;
    CRandomGenerator rng;
    rng.Seed(99);
    const std::string shortPath = dir.Write("short.dat", std::string("\x01\x02", 2));
    FILE* in = fopen(shortPath.c_str(), "rb");
    EXPECT_FALSE(rng.ReadSeed(in));
    fclose(in);
    EXPECT_FALSE(rng.ReadSeed(nullptr));
    // Neither failure may disturb the seed already set.
    EXPECT_EQ(rng.GetSeed(), 99u);
}

TEST(RandomGenerator, InstancesAreDistinctSingletons)
{
    EXPECT_EQ(&CRandomGenerator::GetInstance(), &CRandomGenerator::GetInstance());
    EXPECT_NE(&CRandomGenerator::GetInstance(), &CRandomGenerator::GetPresentationInstance());
}

// The loader thread grows decals while the main thread picks sounds: each must
// draw from a generator of its own, with a sequence of its own.
TEST(RandomGenerator, EachThreadHasItsOwnPresentationGenerator)
{
    CRandomGenerator* mine = &CRandomGenerator::GetPresentationInstance();
    EXPECT_EQ(mine, &CRandomGenerator::GetPresentationInstance());

    CRandomGenerator* theirs = nullptr;
    uint32_t theirSeed = 0;
    CThread thread;
    ASSERT_TRUE(thread.Start("LOADWORLD",
                             [&]
                             {
                                 theirs = &CRandomGenerator::GetPresentationInstance();
                                 // The seed is copied inside the thread, so the checks after Join
                                 // compare the pointer without following it.
                                 theirSeed = theirs->GetSeed();
                             }));
    thread.Join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_NE(theirs, &CRandomGenerator::GetInstance());
    EXPECT_NE(theirSeed, mine->GetSeed());
}
