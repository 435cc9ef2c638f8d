#include "engine/Log.h"
#include <SDL.h>
// glFinish() in a comment is no call.
unsigned Now() { return SDL_GetTicks(); }
void Flush() { glFinish(); }
