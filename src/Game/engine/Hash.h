#pragma once

#include <cstdint>

// The data-file hash: h = h * 31 + b over signed bytes, wrapping. Embedded zero
// bytes count; bytes 0x80..0xFF enter as negative values.
int32_t HashString(const void* bytes, int length);

// Reflected CRC-32 (polynomial 0xEDB88320) without the customary start value or
// final inversion: the caller chooses both. A length of 0 or less returns c.
uint32_t Crc32Update(uint32_t c, const void* bytes, int length);
// The four bytes of w, least significant first.
uint32_t Crc32UpdateWord(uint32_t c, uint32_t w);
inline uint32_t Crc32UpdateWordB(uint32_t c, uint32_t w) { return Crc32UpdateWord(c, w); }
