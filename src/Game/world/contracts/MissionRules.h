#pragma once

// What is left of the mission's end for a class above the world: the
// scoreboard that replaces the world once the end-of-mission fade is over
// (the front end's scoreboard state, given the level's statistics). Missing,
// the world stays on the stack after its fade. Main thread.
class IMissionRules
{
public:
    virtual ~IMissionRules() = default;
    virtual void ShowScoreboard(bool won) = 0;
};
