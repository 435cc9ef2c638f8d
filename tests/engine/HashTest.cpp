/*
 * Pins the string hash and the CRC-32 routines to fixed results and checks the word-wise CRC
 * variants against the byte-wise one.
 */
#include "engine/Hash.h"

#include <gtest/gtest.h>

TEST(Hash, HashStringOverSignedBytes)
{
    EXPECT_EQ(HashString("abc", 3), 96354);
    EXPECT_EQ(HashString("", 0), 0);
    EXPECT_EQ(HashString("\xff", 1), -1);
    EXPECT_EQ(HashString("\x7f", 1), 127);
    // Embedded zero bytes count.
    EXPECT_NE(HashString("a\0b", 3), HashString("ab", 2));
    // Wraps modulo 2^32 like Java's String.hashCode on ASCII.
    EXPECT_EQ(HashString("The quick brown fox jumps over the lazy dog", 43), -609428141);
}

TEST(Hash, Crc32)
{
    // Crc32Update does no inversion itself: the caller seeds it with all ones and inverts the
    // result to get the standard CRC-32.
    EXPECT_EQ(~Crc32Update(0xffffffffu, "abc", 3), 0x352441C2u);
    EXPECT_EQ(Crc32Update(0, "abc", 3), 0xCA6598D0u);
    EXPECT_EQ(~Crc32Update(0xffffffffu, "123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32Update(1234u, "abc", 0), 1234u);
    EXPECT_EQ(Crc32Update(1234u, "abc", -5), 1234u);
    const unsigned char bytes[4] = {1, 2, 3, 4};
    // The lowest byte of the word goes in first, so 0x04030201 equals the bytes 1, 2, 3, 4.
    for (uint32_t c : {0u, 1u, 0xffffffffu, 0x12345678u})
    {
        EXPECT_EQ(Crc32UpdateWord(c, 0x04030201u), Crc32Update(c, bytes, 4));
        EXPECT_EQ(Crc32UpdateWordB(c, 0x04030201u), Crc32UpdateWord(c, 0x04030201u));
    }
}
