#include "frontend/Screen.h"
// SDL_Delay(1) in a comment is no call, nor is it in a string.
const char* kWait = "SDL_Delay(1)";
void Wait() { SDL_Delay(1); }
