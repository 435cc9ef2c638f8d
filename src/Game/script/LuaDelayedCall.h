#pragma once

#include <luabind/object.hpp>

// A script function called once its delay has passed, and again every delay
// for as long as it returns true. Held by shared pointer in the level script
// manager's list; a call made from inside another call stays valid while the
// list grows.
class LuaDelayedCall
{
public:
    LuaDelayedCall(int delay, const luabind::object& function);

    // Advances the call by the step (ms) and fires it when due. A call whose
    // function returned anything but true (or raised, which is logged) is
    // finished: its function is dropped and GetRemaining stays 0. One that
    // falls due while the running step's script budget is spent, or that the
    // budget cuts off, stays due (GetRemaining 0, not finished) and fires at
    // the next update.
    void Update(int step);
    // Fires at the next update whatever the delay.
    void FireNextUpdate() { m_remaining = 0; }

    int GetDelay() const { return m_delay; }
    int GetRemaining() const { return m_remaining; }
    bool GetIsFinished() const { return m_finished; }

private:
    void Fire();

    int m_delay;
    int m_remaining;
    luabind::object m_function;
    bool m_finished = false;
};
