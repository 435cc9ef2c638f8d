/*
 * Computes a multiply-by-31 string hash and a reflected CRC-32 whose 256-entry table is built at
 * compile time. The word variant splits its value into bytes and feeds them through the byte
 * routine, so both share one table.
 */
#include "engine/Hash.h"

#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
} // namespace

int32_t HashString(const void* bytes, int length)
{
    const signed char* p = static_cast<const signed char*>(bytes);
    // Unsigned arithmetic keeps the wrap well defined, where signed overflow would not be: "ab"
    // gives 97 * 31 + 98 = 3105.
    uint32_t h = 0;
    for (int i = 0; i < length; ++i)
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(p[i]));
    return static_cast<int32_t>(h);
}

uint32_t Crc32Update(uint32_t c, const void* bytes, int length)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length; ++i)
        c = (c >> 8) ^ kCrcTable[(c ^ p[i]) & 0xFFu];
    return c;
}

uint32_t Crc32UpdateWord(uint32_t c, uint32_t w)
{
    // Shifts fix the byte order, whatever the machine's endianness.
    const unsigned char bytes[4] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                                    static_cast<unsigned char>(w >> 16), static_cast<unsigned char>(w >> 24)};
    return Crc32Update(c, bytes, 4);
}
