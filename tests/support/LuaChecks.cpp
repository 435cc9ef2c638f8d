/*
 * Holds the Lua source of the check functions that test scripts call.
 */
#include "support/LuaChecks.h"

// Level 2 in error() blames the line that called the check, not the helper. In fails,
// string.find's last argument turns patterns off, so part is matched literally.
const char* const kLuaChecks = R"lua(
    function expect(actual, expected, what)
        if actual ~= expected then
            error((what or "value") .. ": expected " .. tostring(expected) .. ", got " .. tostring(actual), 2)
        end
    end
    function near(actual, expected, what, tolerance)
        if math.abs(actual - expected) > (tolerance or 1e-4) then
            error((what or "value") .. ": expected " .. tostring(expected) .. ", got " .. tostring(actual), 2)
        end
    end
    function fails(f, part, what)
        local ok, message = pcall(f)
        if ok then
            error((what or "call") .. ": no error", 2)
        end
        if not string.find(tostring(message), part, 1, true) then
            error((what or "call") .. ": the error '" .. tostring(message) .. "' does not name " .. part, 2)
        end
    end
)lua";
