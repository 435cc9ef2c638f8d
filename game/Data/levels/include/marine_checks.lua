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

-- How many live aliens that walk or stand (not their points, not a shot in
-- flight) are within radius of pos.
function AliensNear(pos, radius)
    for i = #found, 1, -1 do found[i] = nil end
    GameWorld:AreaQuery(pos, radius, found)
    local count = 0
    for _, entity in ipairs(found) do
        if not entity:GetIsFriendly(Entity_TeamId.TEAM_BLUE) and entity:GetNotable()
            and entity:GetHPFraction() > 0 and not entity:ToCCapturePoint() then
            count = count + 1
        end
    end
    return count
end

-- The points the marines hold now.
function HeldPoints()
    local held = 0
    for i = 0, GameWorld:GetEntityCount() - 1 do
        local entity = GameWorld:GetEntityByIndex(i)
        local point = entity and entity:ToCCapturePoint()
        if point and point:IsLocked() and entity:GetHPFraction() > 0 then
            held = held + 1
        end
    end
    return held
end

-- A point counts as stood on within this of its centre: its own presence
-- reach with a marine's or an alien's body.
local kOnPointReach = 8

-- Warns the player each time aliens come onto the held point of that id
-- while it is the last point the marines hold and no marine stands on it:
-- a point nobody defends falls to them in time, and with the last point the
-- mission is lost. The words are said, the point marked with an arrow and
-- an urgent notice shown; the arrow goes once the point is clear again or
-- no longer the last.
function WarnWhenLastPointIsRaided(pointId, words, notice)
    local warned = false
    Every(1000, function()
        if GameWorld:GetIsGameOver() then
            return false
        end
        local entity = GameWorld:GetEntityById(pointId)
        local point = entity and entity:ToCCapturePoint()
        if not point then
            return false
        end
        local pos = entity:GetPos()
        local raided = point:IsLocked() and HeldPoints() == 1 and AliensNear(pos, kOnPointReach) > 0
            and not MarineNear(pos, kOnPointReach)
        if raided and not warned then
            warned = true
            Say(words, "Commander")
            GameWorld:AddNotice(notice, true)
            GameWorld:CreateTrainingArrow(pointId)
        elseif warned and not raided and (not point:IsLocked() or HeldPoints() ~= 1
            or AliensNear(pos, kOnPointReach) == 0) then
            warned = false
            GameWorld:RemoveTrainingArrow(pointId)
        end
        return true
    end)
end
