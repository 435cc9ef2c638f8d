#pragma once

// The debug overlay a debug run shows over the level (the developer menu's
// "DebugView:" actions, the I key while paused, Escape to leave).
enum DebugView
{
    DV_NONE = 0,
    DV_PROFILER = 1, // takes the profiler's own keys
    DV_STATS = 2,
    DV_TRIANGULATION = 3,
    DV_VIDEO_MEMORY = 4,
    DV_COUNT
};
