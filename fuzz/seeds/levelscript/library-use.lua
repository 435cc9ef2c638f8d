-- The language libraries a level may use, and the ones it may not.
local t = {}
for i = 1, 20 do
    t[#t + 1] = string.format("%03d", i * 7 % 13)
end
table.sort(t)
local joined = table.concat(t, ",")
local words = {}
for w in string.gmatch(joined, "%d+") do
    words[#words + 1] = tonumber(w)
end
local co = coroutine.wrap(function(a)
    local b = coroutine.yield(a + 1)
    return a + b
end)
Sum = co(1) + co(2)
Angle = math.floor(math.atan2(1, 2) * 1000)
local ok, err = pcall(error, { code = 7 })
local chunk = load("return 6 * 7")
Answer = chunk and chunk()
Blocked = (io == nil) and (os == nil) and (dofile == nil) and (loadfile == nil)
Include("DATA:other.lua")
Level = setmetatable({}, { __index = function(t, k) return nil end })
