/*
 * Reads the millisecond clock and sleeps threads through SDL's timer functions.
 */
#include "engine/Clock.h"

#include <SDL.h>

uint32_t GetTicksMs()
{
    return SDL_GetTicks();
}

void SleepMs(uint32_t ms)
{
    SDL_Delay(ms);
}
