#include "script/LuaDelayedCall.h"

#include "engine/ScriptBudget.h"
#include "script/LuaCall.h"

LuaDelayedCall::LuaDelayedCall(int delay, const luabind::object& function)
    : m_delay(delay), m_remaining(delay), m_function(function)
{
    MoveToMainThread(m_function);
}

void LuaDelayedCall::Update(int step)
{
    m_remaining -= step;
    if (m_remaining <= 0 && step > 0)
    {
        m_remaining = 0;
        Fire();
    }
    else if (step < 0 && m_remaining >= m_delay)
    {
        m_remaining = m_delay;
        Fire();
    }
}

void LuaDelayedCall::Fire()
{
    bool again = false;
    if (IsLuaFunction(m_function))
    {
        lua_State* L = m_function.interpreter();
        // A timer that falls due in a step whose scripts have spent their
        // budget, or that the budget cuts off, is not lost with the step: it
        // fires again in the next one. A level's end often hangs on one.
        if (CScriptBudget::IsSpent(L))
            return;
        if (lua_checkstack(L, 2))
        {
            m_function.push(L);
            if (CallLuaProtected(L, 0, 1, "Lua error in a delayed call"))
            {
                // Only the boolean true re-arms: 1 or "yes" end the call.
                again = lua_type(L, -1) == LUA_TBOOLEAN && lua_toboolean(L, -1);
                lua_pop(L, 1);
            }
            else if (CScriptBudget::IsSpent(L))
            {
                return;
            }
        }
    }
    if (again)
    {
        m_remaining = m_delay; // the overshoot of the step is not carried over
    }
    else
    {
        m_function = luabind::object();
        m_remaining = 0;
        m_finished = true;
    }
}
