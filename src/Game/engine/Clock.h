#pragma once

#include <cstdint>

// Milliseconds since SDL started its timer (the first call starts it); wraps
// after about 49 days, so compare times by difference.
uint32_t GetTicksMs();
// Sleeps the calling thread for at least ms milliseconds.
void SleepMs(uint32_t ms);
