#pragma once

// Where the level stands: before "MapGenScript" succeeded, being played, won
// or lost.
enum GameState
{
    GS_NOT_STARTED = 0,
    GS_RUNNING = 1,
    GS_WON = 2,
    GS_LOST = 3,
};
