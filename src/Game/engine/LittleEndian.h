#pragma once

#include <cstdint>
#include <string>

// Numbers in the game's binary files (replays, the desync trace) are stored
// least significant byte first, whatever the machine.

// Appends the low `bytes` bytes of the value (1 to 4).
inline void PutLittleEndian(std::string& out, uint32_t value, int bytes = 4)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads `bytes` bytes (1 to 4) as an unsigned number.
inline uint32_t GetLittleEndian(const unsigned char* in, int bytes = 4)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}
