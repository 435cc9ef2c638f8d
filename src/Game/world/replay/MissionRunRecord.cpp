/*
 * Makes the random id text of a mission run: 16 bytes from std::random_device, with the version
 * and variant bits forced, printed as hex groups.
 */
#include "world/replay/MissionRunRecord.h"

#include <cstdint>
#include <cstdio>
#include <random>

std::string CMissionRunRecord::MakeGameId()
{
    std::random_device device;
    uint8_t bytes[16];
    for (int i = 0; i < 16; i += 4)
    {
        const uint32_t word = device();
        // Lowest byte first: a word of 0x11223344 fills four bytes with 44 33 22 11.
        for (int j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating null.
    char text[37];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}
