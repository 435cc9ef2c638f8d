-- Helpers the campaign's missions share.

-- Whether a live marine of the player's squad stands within radius of pos.
-- The query table is reused, so it is cleared first: the query leaves old
-- entries beyond the ones it writes.
local found = {}
function MarineNear(pos, radius)
    for i = #found, 1, -1 do found[i] = nil end
    GameWorld:AreaQuery(pos, radius, found)
    for _, entity in ipairs(found) do
        if entity:ToCHuman() and entity:GetIsFriendly(Entity_TeamId.TEAM_BLUE) and entity:GetHPFraction() > 0 then
            return true
        end
    end
    return false
end

-- How many live marines stand within radius of pos.
function MarinesNear(pos, radius)
    for i = #found, 1, -1 do found[i] = nil end
    GameWorld:AreaQuery(pos, radius, found)
    local count = 0
    for _, entity in ipairs(found) do
        if entity:ToCHuman() and entity:GetIsFriendly(Entity_TeamId.TEAM_BLUE) and entity:GetHPFraction() > 0 then
            count = count + 1
        end
    end
    return count
end

-- Shows a line of dialogue with the speaker's portrait and takes it down
-- after the time to read it (ms, default 8 s), unless a later line has
-- replaced it already: the reader covers the middle of the screen, where
-- the player's squad is.
function Say(text, portrait, ms)
    local handle = GameWorld:ShowText(text, portrait)
    After(ms or 8000, function()
        handle:ClearText()
    end)
    return handle
end
