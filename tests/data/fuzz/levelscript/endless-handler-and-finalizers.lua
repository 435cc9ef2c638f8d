-- Script code in the places Lua runs it with hooks off: an xpcall message
-- handler, a table's finalizer, and a luabind class's __finalize.
xpcall(error, function() while true do end end)
pcall(setmetatable, {}, { __gc = function() while true do end end })
pcall(function()
    class 'Loop'
    function Loop:__finalize() while true do end end
    Loop()
end)
Level = { OnDebugCall = function() xpcall(error, function() while true do end end) end }
