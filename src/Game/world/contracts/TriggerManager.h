#pragma once

#include <string>

// The level's triggers as the world steps them. The mission rules'
// CTriggerManager implements it (loading the level's trigger files and
// running their procedures); the world owns it through its services (a
// missing one: the level has no triggers). Main thread.
class ITriggerManager
{
public:
    virtual ~ITriggerManager() = default;
    // Once per simulation step, first of the level's managers; the triggers
    // run each time at least 300 ms have gathered.
    virtual void Update(int ms) = 0;
    // Every trigger gone; the next Update evaluates at once.
    virtual void Clear() {}
    // Appends the triggers of a file by aliased name; false (logged) when it
    // cannot be read. Level scripts call it ("LoadTriggerFile").
    virtual bool LoadFile(const std::string& /*aliased*/) { return false; }
};
