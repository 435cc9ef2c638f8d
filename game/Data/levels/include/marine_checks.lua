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
