/*
 * Polls SDL once, then issues one GL clear.
 */
#include "app/Application.h"
#include "frontend/Screen.h"
#include "mission/Rules.h"
#include "platform/Hook.h"
// A null event leaves the queue's events in place, and a zero mask clears no buffer.
void Run() { SDL_PollEvent(nullptr); glClear(0); }
