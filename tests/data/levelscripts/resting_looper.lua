-- An update callback that loops until the budget stops it in every step but
-- one in thirty, in which it rests: a level ended only by thirty spent steps
-- in a row never ended.
Count = 0
local steps = 0
ScriptMgr:SetUpdateCallback(function(step)
    steps = steps + 1
    if steps % 30 == 0 then return end
    while true do Count = Count + 1 end
end)
