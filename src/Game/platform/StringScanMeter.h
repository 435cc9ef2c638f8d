#pragma once

#include <cstddef>

// Lua compares, measures and converts its strings with the C library, each
// time inside one instruction of its machine: a script that compares two
// strings of 64 MB, or adds a number to a long text, runs that many bytes of
// work per instruction, which no instruction count sees. The program provides
// memcmp, strcoll, strlen and strpbrk itself: each call goes on to the C
// library's own, and one made from inside Lua's library tells the meter how
// many bytes it covered (calls from anywhere else, the game's own among them,
// are not metered).
//
// The meter is called on the thread that made the call, from inside the
// machine's instruction: it must not call Lua. Under a sanitizer whose runtime
// is linked into the program (clang's), the sanitizer provides those four
// functions and nothing is metered.
using StringScanMeter = void (*)(size_t bytes);
void SetStringScanMeter(StringScanMeter meter);

// Whether this build meters Lua's string scans at all.
bool AreStringScansMetered();
